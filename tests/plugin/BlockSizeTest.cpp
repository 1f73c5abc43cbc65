// The host's block size never changes the sound: the same notes on the same settings render
// the same samples at any block size, the arpeggiator's steps land on their own samples, and
// notes shorter than a block sound.
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "common/TestPlayHead.h"
#include "common/TestSounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace nemora::test;

namespace
{
constexpr int varyingBlocks = 0;
constexpr double hostBpm = 120.0;

using Event = TimedMidi;

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

/** Drives a prepared processor in blocks of one size (or of sizes that vary), with an optional
    host transport whose position each block carries. */
class BlockRenderer
{
public:
    BlockRenderer (double rate, int block) : harness (rate, block > 0 ? block : 512), blockSize (block) {}
    ~BlockRenderer() { processor().setPlayHead (nullptr); }

    RarorAvezaAudioProcessor& processor() { return harness.processor(); }

    void useHostTransport()
    {
        head.setBpm (hostBpm);
        head.setPlaying (true);
        processor().setPlayHead (&head);
    }

    juce::AudioBuffer<float> render (int numSamples, const std::vector<Event>& events)
    {
        juce::Random sizes (42);
        auto nextSize = [this, &sizes] { return blockSize > 0 ? blockSize : 1 + sizes.nextInt (700); };
        return harness.renderInBlocks (numSamples, events, nextSize, &head);
    }

    ProcessorHarness harness;
    TestPlayHead head { hostBpm, false };
    int blockSize;
};

void loadPreset (ProcessorHarness& h, const char* name)
{
    applyPresetFile (h, juce::File (NEMORA_FACTORY_PRESETS).getChildFile (juce::String (name) + ".xml"));
}

void usePluck (ProcessorHarness& h)
{
    h.setParameter (param::attack1, 0.001f);
    h.setParameter (param::decay1, 0.05f);
    h.setParameter (param::sustain1, 0.0f);
    h.setParameter (param::release1, 0.05f);
}

/** The voices' LFO on the random shape, moving the pitch, Mod Mix and, as "send 2 Width" says,
    the gate or the width. */
void useRandomLfo (ProcessorHarness& h, bool depth2OnWidth)
{
    h.setParameter (param::lfowave, 1.0f);
    h.setParameter (param::lforate, 0.7f);
    h.setParameter (param::lfoend, 0.6f);
    h.setParameter (param::lfoquantize, 0.8f);
    h.setParameter (param::lfo2quantize, depth2OnWidth ? 0.0f : 1.0f);
    h.setParameter (param::lfomix, 0.5f);
}

/** The space effect on and wet, its delays wobbling at full "mod". */
void useSpaceEffect (ProcessorHarness& h)
{
    h.setParameter (param::fxon, 1.0f);
    h.setParameter (param::mix, 0.6f);
    h.setParameter (param::mod, 1.0f);
    h.setParameter (param::regen, 0.6f);
    h.setParameter (param::shimmer, 0.4f);
}

// Notes that start and end off any block start, one of them during another's release.
const std::vector<Event> melody { { 100, on (60) },   { 3000, on (64, 90) }, { 9001, off (60) },
                                  { 12345, on (67) }, { 18000, off (64) },   { 18000, off (67) } };

const std::vector<Event> heldChord { { 100, on (60) }, { 100, on (64) }, { 100, on (67) },
                                     { 20000, off (60) }, { 20000, off (64) }, { 20000, off (67) } };

std::vector<Event> heavyChord()
{
    std::vector<Event> events;

    for (int i = 0; i < 8; ++i)
        events.push_back ({ 50 + 300 * i, on (40 + 3 * i) });

    for (int i = 0; i < 8; ++i)
        events.push_back ({ 15000 + 7 * i, off (40 + 3 * i) });

    return events;
}

struct SoundCase
{
    std::string name;
    double rate;
    std::function<void (ProcessorHarness&)> setUp;
    std::vector<Event> events;
    bool hostPlaying = false;
};

void PrintTo (const SoundCase& c, std::ostream* os) { *os << c.name; }

juce::AudioBuffer<float> renderCase (const SoundCase& c, int blockSize, int numSamples)
{
    BlockRenderer renderer (c.rate, blockSize);
    c.setUp (renderer.harness);

    if (c.hostPlaying)
        renderer.useHostTransport();

    return renderer.render (numSamples, c.events);
}

class SameSamplesAtAnyBlockSize : public ::testing::TestWithParam<SoundCase> {};

// Each render is compared with the one in blocks of 512, sample for sample and bit for bit:
// every stage takes its once-per-block settings at the same samples of the control grid, the
// voices step the same samples in the same order whatever the cuts, and every random LFO draws
// from its own generator, seeded at prepare or at its note's start.
TEST_P (SameSamplesAtAnyBlockSize, MatchesTheRenderIn512SampleBlocks)
{
    const auto& c = GetParam();
    constexpr int length = 24000;
    const auto reference = renderCase (c, 512, length);
    ASSERT_GT (peak (reference), 1.0e-3f) << "the case must sound";

    for (const int blockSize : { 1, 7, 32, 64, 4096, varyingBlocks })
    {
        const auto render = renderCase (c, blockSize, length);
        EXPECT_EQ (firstDifference (render, reference), -1) << "blocks of " << (blockSize > 0 ? std::to_string (blockSize) : "varying size");
    }
}

std::vector<SoundCase> soundCases()
{
    std::vector<SoundCase> cases;

    for (const double rate : { 44100.0, 96000.0 })
    {
        const std::string at = rate == 44100.0 ? "_44k" : "_96k";
        const auto add = [&] (const std::string& name, std::function<void (ProcessorHarness&)> setUp,
                              const std::vector<Event>& events, bool hostPlaying = false)
        { cases.push_back ({ name + at, rate, std::move (setUp), events, hostPlaying }); };

        add ("default", [] (ProcessorHarness&) {}, melody);
        add ("pluck", usePluck, melody);
        add ("pad", [] (ProcessorHarness& h) { loadPreset (h, "Glass Pad"); }, melody);
        add ("heavy", useHeavyPatch, heavyChord());
        add ("random_lfo_pitch_and_gate", [] (ProcessorHarness& h) { useRandomLfo (h, false); }, heavyChord());
        add ("random_lfo_width", [] (ProcessorHarness& h) { useRandomLfo (h, true); }, heavyChord());
        add ("space_effect", useSpaceEffect, melody);
        add ("arp_free_running", [] (ProcessorHarness& h) { loadPreset (h, "Octave Up Arp"); }, heldChord);
        add ("arp_host_synced", [] (ProcessorHarness& h) { loadPreset (h, "Octave Up Arp"); }, heldChord, true);
        add ("arp_swung_host_synced", [] (ProcessorHarness& h) { loadPreset (h, "Swing Bounce"); }, heldChord, true);
    }

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Sounds, SameSamplesAtAnyBlockSize, ::testing::ValuesIn (soundCases()), CaseName());

//==============================================================================
struct StepTimingCase
{
    std::string name;
    bool hostPlaying;
    float rateIndex;        // "Rate arp"
    float multiplier;       // "Rate xN "
    float swing;            // "Flam or Swing"
    std::function<double (int step)> expectedAt;   // the step's exact time in samples
};

void PrintTo (const StepTimingCase& c, std::ostream* os) { *os << c.name; }

/** The note-on samples the arpeggiator stage writes, driven in blocks of `blockSize` with the
    host's position at each block start. */
std::vector<juce::int64> arpOnsets (const StepTimingCase& c, int blockSize, int numSamples, int pressAt)
{
    ProcessorHarness harness (44100.0, blockSize);
    auto& processor = harness.processor();
    TestPlayHead head (hostBpm, c.hostPlaying);
    processor.setPlayHead (&head);
    harness.setParameter (param::arpon, 1.0f);
    harness.setParameter (param::arprate, c.rateIndex);
    harness.setParameter (param::arpmult, c.multiplier);
    harness.setParameter (param::arpshift, c.swing);

    std::vector<juce::int64> onsets;
    juce::MidiBuffer midi;

    for (int done = 0; done < numSamples; done += blockSize)
    {
        const int n = std::min (blockSize, numSamples - done);
        midi.clear();

        if (pressAt >= done && pressAt < done + n)
            midi.addEvent (on (60), pressAt - done);

        head.info.setTimeInSamples (done);
        head.info.setPpqPosition (done / 44100.0 * hostBpm / 60.0);
        processor.runTransportAndArpeggiator (n, midi);

        for (const auto event : midi)
            if (event.getMessage().isNoteOn())
                onsets.push_back (done + event.samplePosition);
    }

    processor.setPlayHead (nullptr);
    return onsets;
}

class ArpStepsOnTheirSample : public ::testing::TestWithParam<StepTimingCase> {};

// Every step sounds on the first sample at or after its exact time, at every block size,
// however many steps a block holds.
TEST_P (ArpStepsOnTheirSample, AtEveryBlockSize)
{
    const auto& c = GetParam();
    constexpr int length = 44100, pressAt = 700;

    for (const int blockSize : { 1, 7, 64, 512, 4096 })
    {
        const auto onsets = arpOnsets (c, blockSize, length, pressAt);
        std::vector<juce::int64> expected;

        for (int step = 0; std::ceil (c.expectedAt (step)) < length; ++step)
            if (c.expectedAt (step) >= pressAt)
                expected.push_back ((juce::int64) std::ceil (c.expectedAt (step)));

        EXPECT_EQ (onsets, expected) << "blocks of " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Steps, ArpStepsOnTheirSample,
    ::testing::Values (
        // 120 BPM at 44.1 kHz: a sixteenth is 5512.5 samples, on the host's grid from position 0.
        StepTimingCase { "host_sixteenths", true, 3.0f, 1.0f, 0.0f, [] (int step) { return 5512.5 * step; } },
        // Swing +50 moves every odd step half a step later; each pair keeps its place.
        StepTimingCase { "host_sixteenths_swing_50", true, 3.0f, 1.0f, 50.0f,
                         [] (int step) { return 5512.5 * (step + (step % 2 != 0 ? 0.5 : 0.0)); } },
        StepTimingCase { "host_sixteenths_swing_minus_20", true, 3.0f, 1.0f, -20.0f,
                         [] (int step) { return 5512.5 * (step - (step % 2 != 0 ? 0.2 : 0.0)); } },
        // "Rate xN " 12 on 1/32: 229.6875 samples a step, many to a block.
        StepTimingCase { "host_thirty_seconds_x12", true, 0.0f, 12.0f, 0.0f, [] (int step) { return 2756.25 / 12.0 * step; } },
        // Free running: a step every 5513 samples (5512.5 raised) from the press.
        StepTimingCase { "free_sixteenths", false, 3.0f, 1.0f, 0.0f, [] (int step) { return 700.0 + 5513.0 * (step + 1); } },
        // Swing +50: every second step one and a half times as long (8268.75 raised).
        StepTimingCase { "free_sixteenths_swing_50", false, 3.0f, 1.0f, 50.0f,
                         [] (int step) { return 700.0 + 5513.0 * ((step + 2) / 2) + 8269.0 * ((step + 1) / 2); } },
        StepTimingCase { "free_thirty_seconds_x12", false, 0.0f, 12.0f, 0.0f, [] (int step) { return 700.0 + 230.0 * (step + 1); } }),
    CaseName());

//==============================================================================
struct ShortNoteCase
{
    std::string name;
    int blockSize;
};

void PrintTo (const ShortNoteCase& c, std::ostream* os) { *os << c.name; }

class ShortNotesSound : public ::testing::TestWithParam<ShortNoteCase> {};

// A note sounds from its note-on sample, however soon its note-off follows.
TEST_P (ShortNotesSound, FromTheirNoteOnSample)
{
    constexpr int noteOnAt = 1000;

    for (const int length : { 1, 8, 24 })
    {
        BlockRenderer renderer (44100.0, GetParam().blockSize);
        const auto audio = renderer.render (8192, { { noteOnAt, on (60) }, { noteOnAt + length, off (60) } });

        EXPECT_EQ (audio.getMagnitude (0, noteOnAt), 0.0f) << length << " samples";
        EXPECT_NE (audio.getSample (0, noteOnAt), 0.0f) << length << " samples: silent at its note-on";
        EXPECT_GT (audio.getRMSLevel (0, noteOnAt, 4096), 1.0e-4f) << length << " samples";
    }
}

INSTANTIATE_TEST_SUITE_P (Blocks, ShortNotesSound,
                          ::testing::Values (ShortNoteCase { "block_1", 1 }, ShortNoteCase { "block_7", 7 },
                                             ShortNoteCase { "block_32", 32 }, ShortNoteCase { "block_64", 64 },
                                             ShortNoteCase { "block_512", 512 }, ShortNoteCase { "block_4096", 4096 },
                                             ShortNoteCase { "varying_blocks", varyingBlocks }),
                          CaseName());
} // namespace
