#include "ControlTimingProbe.h"

#include "BlockRender.h"
#include "Vst3Loading.h"
#include "engine/parameters/ParameterTable.h"
#include "realtime/AllocationCounter.h"

// The VST3 SDK's types that JUCE ships, to hand the plug-in events as a host that sends more
// than JUCE's own host (2048 a block, controllers as parameters) does.
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace nemora::host
{
namespace
{
constexpr double rate = 44100.0;

std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, int blockSize)
{
    juce::String error;
    return loadVst3 (bundle, rate, blockSize, error);
}

juce::AudioBuffer<float> renderIn (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                   const std::vector<TimedEvent>& events, const std::function<void (int)>& beforeBlock = {})
{
    return renderBlocks (plugin, numSamples, blockSize, [blockSize] (int) { return blockSize; }, events, nullptr, beforeBlock);
}

/** The first sample at which the two renders differ, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
        for (int channel = 0; channel < std::min (a.getNumChannels(), b.getNumChannels()); ++channel)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return i;

    return -1;
}

//==============================================================================
void applyPresetFile (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
        return;

    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        for (int i = 0; i < numParameters; ++i)
            if (child->getStringAttribute ("id") == parameterTable[i].id)
                setParameter (plugin, i, (float) child->getDoubleAttribute ("value"));
}

/** A held chord, a note in another's release and notes that end off any block start. */
std::vector<TimedEvent> presetNotes()
{
    auto on = [] (int note, int velocity) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); };
    auto off = [] (int note) { return juce::MidiMessage::noteOff (1, note); };

    return { { 200, on (48, 100) }, { 200, on (55, 90) }, { 200, on (60, 110) }, { 9001, on (64, 70) },
             { 25000, off (64) },   { 30011, on (67, 100) }, { 60000, off (48) }, { 60000, off (55) },
             { 60000, off (60) },   { 70003, off (67) } };
}

/** The largest difference between the renders in dB against the first's peak (or "none"). */
juce::String differenceText (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    if (largest == 0.0f)
        return "none";

    const float level = a.getMagnitude (0, a.getNumSamples());
    return juce::String (largest, 4) + " (" + juce::String (juce::Decibels::gainToDecibels (largest / level), 1) + " dB)";
}
} // namespace

//==============================================================================
namespace
{
// The SDK's interfaces have no virtual destructor: an object is given back through release().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/** The FUnknown part of the host's own objects, which live with their user. */
#define NEMORA_HOST_OBJECT                                                                         \
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override \
    {                                                                                              \
        *object = nullptr;                                                                         \
        return Steinberg::kNoInterface;                                                            \
    }                                                                                              \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                   \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

/** The events of one block, as a VST3 host hands them to the plug-in. */
class EventList final : public Steinberg::Vst::IEventList
{
public:
    NEMORA_HOST_OBJECT

    Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32) events.size(); }

    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        if (index < 0 || (size_t) index >= events.size())
            return Steinberg::kInvalidArgument;

        e = events[(size_t) index];
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& e) override
    {
        events.push_back (e);
        return Steinberg::kResultOk;
    }

    std::vector<Steinberg::Vst::Event> events;
};

/** One parameter's points in a block, each at its own sample. */
class ParameterPoints final : public Steinberg::Vst::IParamValueQueue
{
public:
    NEMORA_HOST_OBJECT

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset, Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || (size_t) index >= points.size())
            return Steinberg::kInvalidArgument;

        offset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kNotImplemented;
    }

    Steinberg::Vst::ParamID id = 0;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

/** The mod wheel of MIDI channel 1 as the one parameter that changes in a block. */
class WheelChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    NEMORA_HOST_OBJECT

    Steinberg::int32 PLUGIN_API getParameterCount() override { return wheel.points.empty() ? 0 : 1; }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index == 0 && ! wheel.points.empty() ? &wheel : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32&) override
    {
        return nullptr;
    }

    ParameterPoints wheel;
};

#undef NEMORA_HOST_OBJECT
#pragma GCC diagnostic pop

/** The plug-in's VST3 component, as the host's instance holds it. */
Steinberg::Vst::IComponent* componentOf (const juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin.getExtensions (visitor);
    return visitor.component;
}

/** The framework's VST3 wrapper takes MIDI controller `controller` of channel 1 as the
    parameter with this ID (its offset for plug-ins whose parameters are objects, then 130
    numbers a channel). */
constexpr Steinberg::Vst::ParamID controllerParameter (int controller)
{
    return 0x6d636d00u + (Steinberg::Vst::ParamID) controller;
}

/** Drives the plug-in's audio processor as a VST3 host does, with events and the mod wheel at
    their own samples (the framework's own host puts a controller at its block's start and
    passes at most 2048 events a block). */
class DirectHost
{
public:
    explicit DirectHost (juce::AudioPluginInstance& plugin)
    {
        if (auto* component = componentOf (plugin))
            component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor);
    }

    ~DirectHost()
    {
        if (processor != nullptr)
            processor->release();
    }

    DirectHost (const DirectHost&) = delete;
    DirectHost& operator= (const DirectHost&) = delete;

    bool isValid() const noexcept { return processor != nullptr; }

    struct Note
    {
        int sample, pitch;
        bool on;
    };

    /** Renders numSamples in blocks of `blockSize`, the notes and the wheel's moves (sample,
        value 0..127) each in the block that holds it. Returns channel 0. */
    juce::AudioBuffer<float> render (int numSamples, int blockSize, const std::vector<Note>& notes,
                                     const std::vector<std::pair<int, int>>& wheel)
    {
        juce::AudioBuffer<float> output (1, numSamples);
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        EventList events;
        WheelChanges changes;
        changes.wheel.id = controllerParameter (1);

        for (int done = 0; done < numSamples; done += blockSize)
        {
            const int n = std::min (blockSize, numSamples - done);
            events.events.clear();
            changes.wheel.points.clear();

            for (const auto& note : notes)
                if (note.sample >= done && note.sample < done + n)
                    events.events.push_back (noteEvent (note, note.sample - done));

            for (const auto& [sample, value] : wheel)
                if (sample >= done && sample < done + n)
                    changes.wheel.points.push_back ({ sample - done, (value + 0.5) / 128.0 });

            process (n, events, &changes, left, right);
            output.copyFrom (0, done, left.data(), n);
        }

        return output;
    }

    /** One block of `numSamples` with the given events and parameter changes. */
    void process (int numSamples, EventList& events, Steinberg::Vst::IParameterChanges* changes,
                  std::vector<float>& left, std::vector<float>& right)
    {
        float* channels[] = { left.data(), right.data() };
        Steinberg::Vst::AudioBusBuffers bus {};
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;

        Steinberg::Vst::ProcessData data {};
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = numSamples;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.inputEvents = &events;
        data.inputParameterChanges = changes;
        processor->process (data);
    }

    static Steinberg::Vst::Event noteEvent (const Note& note, int offset)
    {
        Steinberg::Vst::Event e {};
        e.sampleOffset = offset;
        e.type = note.on ? Steinberg::Vst::Event::kNoteOnEvent : Steinberg::Vst::Event::kNoteOffEvent;

        if (note.on)
        {
            e.noteOn.pitch = (Steinberg::int16) note.pitch;
            e.noteOn.velocity = 100.0f / 127.0f;
            e.noteOn.noteId = -1;
        }
        else
        {
            e.noteOff.pitch = (Steinberg::int16) note.pitch;
            e.noteOff.noteId = -1;
        }

        return e;
    }

private:
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
};
} // namespace

void printRepeatedRenders (const juce::File& bundle)
{
    auto files = juce::File (NEMORA_FACTORY_PRESETS).findChildFiles (juce::File::findFiles, false, "*.xml");
    files.sort();
    constexpr int length = 100000, blockSize = 512;
    std::printf ("two renders of each factory preset, blocks of 512: largest difference (against the peak)\n");
    std::printf ("%-16s  %-26s  %s\n", "preset", "two instances", "one instance prepared again");

    for (const auto& file : files)
    {
        auto first = load (bundle, blockSize);
        auto second = load (bundle, blockSize);

        if (first == nullptr || second == nullptr)
            return;

        applyPresetFile (*first, file);
        applyPresetFile (*second, file);
        const auto a = renderIn (*first, length, blockSize, presetNotes());
        const auto b = renderIn (*second, length, blockSize, presetNotes());

        first->releaseResources(); // a host prepares again around a bounce
        first->prepareToPlay (rate, blockSize);
        const auto again = renderIn (*first, length, blockSize, presetNotes());

        std::printf ("%-16s  %-26s  %s\n", file.getFileNameWithoutExtension().toRawUTF8(), differenceText (a, b).toRawUTF8(),
                     differenceText (a, again).toRawUTF8());
    }
}

//==============================================================================
namespace
{
/** A sound whose output is the carrier sine alone: the threshold gate at Width 0 holds it never,
    and Mod Mix 0 leaves the gate out. */
void useBareCarrier (juce::AudioPluginInstance& plugin)
{
    setParameter (plugin, param::md1, 1.0f);
    setParameter (plugin, param::hr1, 0.0f);
    setParameter (plugin, param::pl1, 0.0f);
    setParameter (plugin, param::sustain1, 1.0f);
    setParameter (plugin, param::pe1, 0.5f);
}

constexpr int bareNote = 57; // 220 Hz

/** The pitch of each period (between rising zero crossings, interpolated) in semitones against
    220 Hz, at the period's middle (samples). */
std::vector<std::pair<double, double>> pitchTrack (const juce::AudioBuffer<float>& audio)
{
    std::vector<std::pair<double, double>> track;
    const auto* x = audio.getReadPointer (0);
    double last = -1.0;

    for (int i = 1; i < audio.getNumSamples(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]);

            if (last >= 0.0)
                track.push_back ({ 0.5 * (at + last), 12.0 * std::log2 (rate / (at - last) / 220.0) });

            last = at;
        }
    }

    return track;
}
} // namespace

void printWheelDelays (const juce::File& bundle)
{
    constexpr int length = 22050, firstAt = 11025;
    std::printf ("mod wheel on \"End\" (0.5 -> 100/127, +20.7 semitones) at its own sample, 16 positions over a control block:\n");

    for (const int blockSize : { 64, 512 })
    {
        double firstChange[2] = { 1.0e9, -1.0e9 }, halfWay[2] = { 1.0e9, -1.0e9 };

        for (int offset = 0; offset < 512; offset += 32)
        {
            const int at = firstAt + offset;
            const std::vector<DirectHost::Note> note { { 0, bareNote, true } };
            juce::AudioBuffer<float> renders[2];

            for (int wheel = 0; wheel < 2; ++wheel)
            {
                auto plugin = load (bundle, blockSize);

                if (plugin == nullptr)
                    return;

                useBareCarrier (*plugin);
                setParameter (*plugin, param::mwtarget, (float) param::pe1);
                DirectHost host (*plugin);

                if (! host.isValid())
                    return;

                renders[wheel] = host.render (length, blockSize, note, wheel == 0 ? std::vector<std::pair<int, int>> {}
                                                                                  : std::vector<std::pair<int, int>> { { at, 100 } });
            }

            const auto& still = renders[0];
            const auto& moved = renders[1];

            const double target = 72.0 * (100.0 / 127.0 - 0.5);
            double half = -1.0;

            for (const auto& [when, semitones] : pitchTrack (moved))
            {
                if (when > at && semitones >= 0.5 * target)
                {
                    half = when;
                    break;
                }
            }

            const double changed = (firstDifference (still, moved) - at) / rate * 1000.0;
            const double halved = (half - at) / rate * 1000.0;
            firstChange[0] = std::min (firstChange[0], changed);
            firstChange[1] = std::max (firstChange[1], changed);
            halfWay[0] = std::min (halfWay[0], halved);
            halfWay[1] = std::max (halfWay[1], halved);
        }

        std::printf ("  blocks of %3d: the sound first changes %.2f .. %.2f ms after the wheel, the pitch is half-way %.2f .. %.2f ms after it\n",
                     blockSize, firstChange[0], firstChange[1], halfWay[0], halfWay[1]);
    }
}

void printSweepSteps (const juce::File& bundle)
{
    constexpr int length = 55125, sweepStart = 11025, sweepLength = 22050;
    constexpr double semitones = 18.0;
    std::printf ("\"End\" swept %.0f semitones up in 0.5 s by the host at each block start:\n", semitones);

    for (const int blockSize : { 64, 512 })
    {
        auto plugin = load (bundle, blockSize);

        if (plugin == nullptr)
            return;

        useBareCarrier (*plugin);
        const auto audio = renderIn (*plugin, length, blockSize, { { 0, juce::MidiMessage::noteOn (1, bareNote, (juce::uint8) 100) } },
                                     [&plugin] (int position)
                                     {
                                         const double done = juce::jlimit (0.0, 1.0, (position - sweepStart) / (double) sweepLength);
                                         setParameter (*plugin, param::pe1, (float) (0.5 + semitones / 72.0 * done));
                                     });

        // Over the middle of the sweep: the largest change from one period to the next, and that
        // against the change of the straight sweep over the same time.
        const auto track = pitchTrack (audio);
        double largest = 0.0, largestAgainstSweep = 0.0;

        for (size_t i = 1; i < track.size(); ++i)
        {
            if (track[i - 1].first < sweepStart + 0.1 * sweepLength || track[i].first > sweepStart + 0.9 * sweepLength)
                continue;

            const double step = track[i].second - track[i - 1].second;
            const double sweepStep = semitones * (track[i].first - track[i - 1].first) / sweepLength;
            largest = std::max (largest, std::abs (step));
            largestAgainstSweep = std::max (largestAgainstSweep, std::abs (step) / sweepStep);
        }

        std::printf ("  blocks of %3d: largest change of pitch from one period to the next %.3f semitones, %.2f times the sweep's own\n",
                     blockSize, largest, largestAgainstSweep);
    }
}

void printDenseEventAllocations (const juce::File& bundle)
{
    constexpr int prepared = 512, blockSize = 8 * prepared, numEvents = 4000;
    auto plugin = load (bundle, prepared);

    if (plugin == nullptr)
        return;

    DirectHost host (*plugin);

    if (! host.isValid())
        return;

    // Note-ons and note-offs in turn, spread evenly over the block.
    EventList events;

    for (int i = 0; i < numEvents; ++i)
        events.events.push_back (DirectHost::noteEvent ({ 0, 36 + (i / 2) % 48, i % 2 == 0 }, (i * blockSize) / numEvents));

    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    std::printf ("%d events in blocks of %d, prepared for %d: heap operations of each block:", numEvents, blockSize, prepared);

    for (int block = 0; block < 6; ++block)
    {
        const nemora::test::CountedScope scope;
        host.process (blockSize, events, nullptr, left, right);
        const auto counts = scope.counts();
        std::printf ("  %lld", (long long) (counts.allocations + counts.frees));
    }

    std::printf ("\n");
}
} // namespace nemora::host
