// The audio thread never touches the heap: a host-like run of the processor, with every block
// processed on an audio thread of its own, counts the allocations and frees made there while
// the message thread loads presets and states between blocks.
#include "AllocationCounter.h"
#include "common/PresetListWait.h"

#include "common/TestEnvironment.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
using nemora::test::CountedScope;
using nemora::test::HeapCounts;

/** A thread that runs one job at a time for the message thread and waits in between, as a
    host's audio thread runs one block after another. */
class AudioThread
{
public:
    AudioThread() : thread ([this] { run(); }) {}

    ~AudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }

        wake.notify_all();
        thread.join();
    }

    /** Runs `job` on the audio thread and returns once it has finished. */
    void perform (const std::function<void()>& job)
    {
        std::unique_lock<std::mutex> lock (mutex);
        pending = &job;
        wake.notify_all();
        done.wait (lock, [this] { return pending == nullptr; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            wake.wait (lock, [this] { return quit || pending != nullptr; });

            if (quit)
                return;

            (*pending)();
            pending = nullptr;
            done.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, done;
    const std::function<void()>* pending = nullptr;
    bool quit = false;
    std::thread thread;
};

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage cc (int number, int value, int channel = 1) { return juce::MidiMessage::controllerEvent (channel, number, value); }

/** A processor driven as a host drives it: prepared on the message thread, every block on the
    audio thread, parameter changes (automation) applied on the audio thread just before the
    block they belong to. Counts what the audio thread does to the heap, stage by stage. */
class HostRun : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 256;

    void SetUp() override
    {
        seedFactoryPresets();
        processor = std::make_unique<RarorAvezaAudioProcessor>();
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);

        buffer.setSize (2, blockSize);
        midi.ensureSize (8192); // as a host's wrapper sizes its event buffer
    }

    void TearDown() override { processor->releaseResources(); }

    /** Copies the factory presets into the product folder, where the processor finds them. */
    static void seedFactoryPresets()
    {
        const juce::File factory (NEMORA_FACTORY_PRESETS);
        const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                .getChildFile ("Quenlor Data").getChildFile ("Nemora");
        folder.createDirectory();

        for (const auto& file : factory.findChildFiles (juce::File::findFiles, false, "*.xml"))
            file.copyFileTo (folder.getChildFile (file.getFileName()));
    }

    struct Automation
    {
        int parameter;
        float value;
    };

    /** Processes `numBlocks` blocks on the audio thread, counting there. The events go into
        the first block at their sample positions; the automation is applied at its start. */
    void blocks (int numBlocks, std::vector<std::pair<int, juce::MidiMessage>> events = {},
                 std::vector<Automation> automation = {})
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            midi.clear();

            if (block == 0)
                for (auto& [position, message] : events)
                    midi.addEvent (message, position);

            const std::function<void()> job = [&]
            {
                const CountedScope scope;

                if (block == 0)
                    for (const auto& change : automation)
                    {
                        auto& parameter = processor->getParameterObject (change.parameter);
                        parameter.setValueNotifyingHost (parameter.convertTo0to1 (change.value));
                    }

                processor->processBlock (buffer, midi);
                const auto counts = scope.counts();
                stageCounts.allocations += counts.allocations;
                stageCounts.frees += counts.frees;
            };

            audioThread.perform (job);
        }
    }

    /** Ends a stage: records its counts under its name. */
    void endStage (const char* name)
    {
        stages.push_back ({ name, stageCounts });
        stageCounts = {};
    }

    std::unique_ptr<RarorAvezaAudioProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    AudioThread audioThread;

    HeapCounts stageCounts;
    std::vector<std::pair<const char*, HeapCounts>> stages;
};

TEST_F (HostRun, TheAudioThreadNeitherAllocatesNorFrees)
{
    blocks (1);
    endStage ("first block after prepareToPlay");

    blocks (20, { { 0, on (60) }, { 10, on (64, 90) }, { 20, on (67, 80) } });
    blocks (10, { { 0, off (64) }, { 100, on (64) } });
    blocks (10, { { 0, off (60) }, { 0, off (64) }, { 0, off (67) } });
    endStage ("notes");

    {
        std::vector<std::pair<int, juce::MidiMessage>> chord;

        for (int i = 0; i < 25; ++i)
            chord.push_back ({ i, on (36 + 2 * i, 40 + 3 * i) });

        blocks (30, chord);
        chord.clear();

        for (int i = 0; i < 25; ++i)
            chord.push_back ({ 0, off (36 + 2 * i) });

        blocks (30, chord);
    }
    endStage ("25-note chord with stealing");

    {
        // Every modulation up, the band filters and the saturator: the voices run in moving
        // groups, and some of their notes end there.
        std::vector<std::pair<int, juce::MidiMessage>> chord;

        for (int i = 0; i < 12; ++i)
            chord.push_back ({ 3 * i, on (40 + 3 * i) });

        blocks (20, chord, { { param::lfowave, 0.25f }, { param::bpfilter1, 1.0f }, { param::crap, 1.0f }, { param::lforate, 1.0f },
                             { param::lfoend, 1.0f }, { param::lfoquantize, 1.0f }, { param::lfomix, 1.0f }, { param::lfovolume, 1.0f },
                             { param::lfoshift, 1.0f }, { param::release1, 0.01f } });
        chord.clear();

        for (int i = 0; i < 12; ++i)
            chord.push_back ({ 5 * i, off (40 + 3 * i) });

        blocks (20, chord);
        blocks (1, {}, { { param::lfowave, 0.0f }, { param::bpfilter1, 0.0f }, { param::crap, 0.0f }, { param::lforate, 0.0f },
                         { param::lfoend, 0.0f }, { param::lfoquantize, 0.0f }, { param::lfomix, 0.0f }, { param::lfovolume, 0.0f },
                         { param::lfoshift, 0.0f }, { param::release1, 0.1f } });
    }
    endStage ("every modulation, band filters and saturator (moving groups)");

    for (int repeat = 0; repeat < 8; ++repeat)
        blocks (3, { { 0, on (62) }, { 30, on (62) }, { 200, off (62) } });
    endStage ("repeated notes");

    blocks (5, { { 0, on (60) }, { 0, on (64) } });
    blocks (10, {}, { { param::numvoices, 3.0f } });
    blocks (10, { { 0, on (67) } }, { { param::numvoices, 1.0f } });
    blocks (10, { { 0, on (69) }, { 50, off (69) } });
    blocks (10, {}, { { param::numvoices, 25.0f } });
    blocks (10, { { 0, on (71) } }, { { param::numvoices, 1.0f } });
    blocks (10, { { 0, off (60) }, { 0, off (64) }, { 0, off (67) }, { 0, off (71) } }, { { param::numvoices, 16.0f } });
    endStage ("\"Voices\" 16, 3, 1, 25, 1, 16 (mono on and off)");

    {
        std::vector<std::pair<int, juce::MidiMessage>> held;

        for (int i = 0; i < 20; ++i)
            held.push_back ({ i, on (40 + 2 * i) });

        blocks (200, held, { { param::arpon, 1.0f }, { param::arprate, 0.0f }, { param::arpmult, 2.0f } });
        held.clear();

        for (int i = 0; i < 20; ++i)
            held.push_back ({ 0, off (40 + 2 * i) });

        blocks (20, held, { { param::arpon, 0.0f } });
    }
    endStage ("arpeggiator at 1/32 over 20 held notes");

    blocks (10, { { 0, on (60) }, { 5, cc (1, 100) }, { 10, juce::MidiMessage::pitchWheel (1, 12000) },
                  { 20, cc (64, 127) }, { 30, off (60) }, { 40, on (62) }, { 50, off (62) } });
    blocks (10, { { 0, cc (64, 0) }, { 1, juce::MidiMessage::pitchWheel (1, 8192) }, { 2, cc (1, 0) } });
    blocks (10, { { 0, on (60) }, { 0, on (64) }, { 100, cc (123, 0) } });
    blocks (10, { { 0, on (60) }, { 0, on (64) }, { 100, cc (120, 0) } });
    blocks (10, { { 0, on (60) }, { 100, cc (123, 0, 16) }, { 110, cc (121, 0, 16) }, { 120, on (60) } });
    blocks (10, { { 0, off (60) } });
    endStage ("mod wheel, pitch bend, sustain, controllers 120 and 123");

    {
        // The instrument keeps more than a hundred notes without taking memory.
        std::vector<std::pair<int, juce::MidiMessage>> many { { 0, cc (64, 127) } };

        for (int i = 0; i < 100; ++i)
            many.push_back ({ 1 + i, juce::MidiMessage::noteOn (1 + i % 14, 20 + i, (juce::uint8) 90) });

        blocks (10, many);
        many.clear();

        for (int i = 0; i < 100; ++i)
            many.push_back ({ i, juce::MidiMessage::noteOff (1 + i % 14, 20 + i) });

        blocks (10, many);
        blocks (10, { { 0, cc (64, 0) } });
    }
    endStage ("100 notes held with the pedal on 14 channels, then released");

    for (const int channel : { 15, 16 })
    {
        blocks (5, { { 0, juce::MidiMessage::noteOn (channel, 60, (juce::uint8) 100) }, { 1, juce::MidiMessage::noteOff (channel, 61) },
                     { 2, cc (64, 127, channel) }, { 3, juce::MidiMessage::noteOn (channel, 64, (juce::uint8) 100) },
                     { 4, juce::MidiMessage::noteOff (channel, 64) }, { 5, juce::MidiMessage::noteOff (channel, 65) } });
        blocks (5, { { 0, cc (64, 0, channel) }, { 1, juce::MidiMessage::noteOn (channel, 67, (juce::uint8) 100) },
                     { 2, cc (121, 0, channel) }, { 3, juce::MidiMessage::noteOn (channel, 69, (juce::uint8) 100) },
                     { 4, cc (123, 0, channel) } });
    }
    endStage ("notes, stray note-offs, pedal, controllers 121 and 123 on channels 15 and 16");

    blocks (10, { { 0, on (60) } }, { { param::fxon, 1.0f }, { param::mix, 0.5f } });
    blocks (10, {}, { { param::fxon, 0.0f } });
    blocks (10, { { 0, off (60) } }, { { param::fxon, 1.0f } });
    endStage ("effect switched on and off");

    {
        auto& presets = processor->presetManager;
        ASSERT_TRUE (nemora::test::waitForPresetList (presets));
        ASSERT_FALSE (presets.getPresets().empty());

        blocks (5, { { 0, on (60) } });
        presets.loadPreset (presets.getPresets().front().get());
        blocks (20, { { 0, on (64) } });
        presets.loadPreset (presets.getPresets().back().get());
        blocks (20, { { 0, off (60) }, { 0, off (64) } });
    }
    endStage ("preset loads between blocks");

    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        blocks (5, { { 0, on (60) } }, { { param::numvoices, 4.0f } });
        processor->setStateInformation (state.getData(), (int) state.getSize());
        blocks (20, { { 0, off (60) }, { 10, on (67) } });
        blocks (20, { { 0, off (67) } });
    }
    endStage ("a state restore between blocks");

    for (const auto& [name, counts] : stages)
    {
        std::printf ("%-60s %6lld allocations %6lld frees\n", name, (long long) counts.allocations, (long long) counts.frees);
        EXPECT_EQ (counts.allocations, 0) << name;
        EXPECT_EQ (counts.frees, 0) << name;
    }
}
} // namespace
