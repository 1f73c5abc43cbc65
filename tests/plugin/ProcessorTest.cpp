/*
 * Checks the plugin processor from outside: it is a stereo instrument with no input, it accepts
 * only one bus layout, and it names its channels and its single program. It also checks where the
 * per-user data folder goes and how a failure to create it is reported, how the voice pool is
 * rebuilt from the voice parameter, and how the mod wheel drives a chosen parameter. Further tests
 * cover the block path through arpeggiator and effects, the output stages' gain glide, hard clip
 * and meter, the display LFO, and prepare and release. Most tests drive a ProcessorHarness that
 * sets parameters and renders blocks with timed MIDI; a few build the processor bare to check what
 * holds before prepareToPlay. Each test builds its own harness or processor.
 */
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "common/TestEnvironment.h"
#include "engine/dsp/SampleFunctions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
using nemora::test::ProcessorHarness;

//==============================================================================
TEST (Processor, DescribesItselfAsAnInstrument)
{
    // A bare processor, never prepared: everything checked here is a fixed property that holds
    // before prepareToPlay.
    RarorAvezaAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Nemora");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    // Two outputs and no inputs: the default buses are the single stereo output that BusLayout
    // below requires.
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

// One row of the layout table: the set of the single output bus, whether an input bus is added at
// all, whether that input is stereo rather than disabled, and the answer expected.
struct LayoutCase
{
    const char* what;
    juce::AudioChannelSet output;
    bool withInput;
    bool inputEnabled;
    bool supported;
};

// Gives each parameterised case its `what` text in gtest's output instead of a dump of the
// struct's bytes.
void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.what; }

class BusLayout : public ::testing::TestWithParam<LayoutCase> {};

// Only the first row, stereo out with no input bus, is accepted; a disabled input bus is still
// refused, so the bus's presence counts, not its channels.
TEST_P (BusLayout, OnlyOneStereoOutputWithoutInputIsSupported)
{
    const auto& c = GetParam();
    RarorAvezaAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (c.output);

    // The input bus is added only when the row asks for one, after the output bus, so it is input
    // bus 0.
    if (c.withInput)
        layout.inputBuses.add (c.inputEnabled ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled());

    EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported);
}

INSTANTIATE_TEST_SUITE_P (Layouts, BusLayout, ::testing::Values (
    LayoutCase { "stereo out", juce::AudioChannelSet::stereo(), false, false, true },
    LayoutCase { "mono out", juce::AudioChannelSet::mono(), false, false, false },
    LayoutCase { "three-channel out", juce::AudioChannelSet::createLCR(), false, false, false },
    LayoutCase { "stereo in and out", juce::AudioChannelSet::stereo(), true, true, false },
    LayoutCase { "disabled input", juce::AudioChannelSet::stereo(), true, false, false }));

// Channel names are one-based numbers, so index 0 reads "1"; input index 1 answers "2" even though
// the processor has no inputs.
TEST (Processor, NamesChannelsByNumber)
{
    RarorAvezaAudioProcessor processor;
    EXPECT_EQ (processor.getOutputChannelName (0), "1");
    EXPECT_EQ (processor.getOutputChannelName (1), "2");
    EXPECT_EQ (processor.getInputChannelName (1), "2");
}

TEST (Processor, HasOneProgramWhoseNameCanChange)
{
    RarorAvezaAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "no name");

    // Any program index falls back to the single program 0, so asking for program 5 leaves the
    // current program at 0 and the count at 1.
    processor.setCurrentProgram (5);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getNumPrograms(), 1);

    // Renaming at index 3 renames the one program, which then reads back as "x" at index 0 and at
    // the out-of-range index 7.
    processor.changeProgramName (3, "x");
    EXPECT_EQ (processor.getProgramName (0), "x");
    EXPECT_EQ (processor.getProgramName (7), "x");
}

TEST (Processor, CreatesTheGenericEditorForNow)
{
    RarorAvezaAudioProcessor processor;
    // createEditor hands back an owning raw pointer; the unique_ptr deletes the editor at the end
    // of the test.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
}

//==============================================================================
class DataFolder : public ::testing::Test
{
protected:
    // Reports recorded by earlier tests are cleared, so each test sees only those its own
    // processor makes.
    void SetUp() override { nemora::test::clearRecordedReports(); }

    // A fresh temporary home for each test; the data folder is expected under its config folder.
    nemora::test::ScopedTemporaryHome home;
};

TEST_F (DataFolder, IsCreatedUnderTheUsersApplicationData)
{
    RarorAvezaAudioProcessor processor;
    // Expected path: config folder, then "Quenlor Data", then "Nemora"; constructing the processor
    // creates it and records no report.
    const auto expected = home.getConfigFolder().getChildFile ("Quenlor Data").getChildFile ("Nemora");

    EXPECT_EQ (processor.dataFolderPath, expected.getFullPathName());
    EXPECT_EQ (processor.getDataFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());
    EXPECT_TRUE (nemora::test::recordedReports().isEmpty());
}

TEST_F (DataFolder, ThatCannotBeCreatedIsReportedOnceAndNothingIsCreatedElsewhere)
{
    // A plain file where the maker's folder should be.
    const auto blocker = home.getConfigFolder().getChildFile ("Quenlor Data");
    // The config folder itself is made first so that the blocking file can be written into it.
    ASSERT_TRUE (home.getConfigFolder().createDirectory());
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    RarorAvezaAudioProcessor processor;

    const auto& reports = nemora::test::recordedReports();
    // Exactly one report, titled with the path that failed and carrying a non-empty message.
    ASSERT_EQ (reports.size(), 1);
    EXPECT_EQ (reports[0].title, processor.dataFolderPath);
    EXPECT_TRUE (reports[0].message.isNotEmpty());
    EXPECT_TRUE (blocker.existsAsFile());
    // Rules out a folder made at the filesystem root instead.
    EXPECT_FALSE (juce::File ("/Quenlor Data").exists());
    // The recursive search counts files and folders under home; only .config and the blocker
    // exist, so no partial folder tree was left behind.
    EXPECT_EQ (home.getHome().findChildFiles (juce::File::findFilesAndDirectories, true).size(), 2); // .config, the blocker

    // The processor works on without its folder.
    ProcessorHarness harness;
    // Renders 2048 samples with middle C struck at sample 0; the output must stay finite and
    // normal.
    const auto output = harness.render (2048, { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    EXPECT_TRUE (nemora::test::allFiniteAndNormal (output));
}

//==============================================================================
TEST (VoicePool, StartsWithFiftyVoicesAndIsRebuiltByTheFirstBlock)
{
    ProcessorHarness harness;
    auto& synth = harness.processor().getSynth();
    // Before any block the synth holds 50 voices with a limit of 50, with stealing on.
    EXPECT_EQ (synth.getNumVoices(), 50);
    EXPECT_EQ (synth.voiceLimit, 50);
    EXPECT_TRUE (synth.isVoiceStealingEnabled());

    // The first rendered block rebuilds the pool from the voice parameter: 64 voices with a limit
    // of 16 (four voices per allowed voice), polyphonic.
    harness.render (512);
    EXPECT_EQ (synth.getNumVoices(), 64);
    EXPECT_EQ (synth.voiceLimit, 16);
    EXPECT_FALSE (synth.isMono());
}

// A row for VoicePoolSize: the numvoices value, the pool size expected, four times it, and whether
// it makes the synth mono.
struct PoolCase
{
    float voices;
    int poolSize;
    bool mono;
};

void PrintTo (const PoolCase& c, std::ostream* os) { *os << c.voices << " voices"; }

class VoicePoolSize : public ::testing::TestWithParam<PoolCase> {};

TEST_P (VoicePoolSize, IsFourTimesTheVoicesWithTheLimitAtTheVoices)
{
    const auto& c = GetParam();
    ProcessorHarness harness;
    // The first render does the initial rebuild; the parameter is set only after it, so the second
    // render tests a rebuild caused by the change.
    harness.render (512);
    harness.setParameter (param::numvoices, c.voices);
    harness.render (512);

    auto& synth = harness.processor().getSynth();
    EXPECT_EQ (synth.getNumVoices(), c.poolSize);
    // The limit is the value truncated to int: 25 voices give a limit of 25 and a pool of 100.
    EXPECT_EQ (synth.voiceLimit, (int) c.voices);
    EXPECT_EQ (synth.isMono(), c.mono);
}

// One voice gives a pool of 4 and mono; 16, the value after the first block, keeps 64.
INSTANTIATE_TEST_SUITE_P (Sizes, VoicePoolSize, ::testing::Values (
    PoolCase { 3, 12, false }, PoolCase { 1, 4, true }, PoolCase { 25, 100, false }, PoolCase { 16, 64, false }));

TEST (VoicePool, IsKeptWhileTheVoicesDoNotChange)
{
    ProcessorHarness harness;
    harness.render (512);
    // Voice 0's address after the first rebuild is kept; the same address 4096 samples later shows
    // the pool was not rebuilt.
    auto* first = harness.processor().getSynth().getVoice (0);
    harness.render (4096);
    EXPECT_EQ (harness.processor().getSynth().getVoice (0), first);
}

//==============================================================================
TEST (ModWheel, SetsTheTargetParameterThroughItsWholeRange)
{
    ProcessorHarness harness;

    // Target 44 names param::mix, as the check shows; the wheel at 127 sets it to its top, 1.0.
    harness.setParameter (param::mwtarget, 44.0f);
    harness.render (512, { { 10, juce::MidiMessage::controllerEvent (1, 1, 127) } });
    EXPECT_FLOAT_EQ (harness.processor().getRawValue (param::mix), 1.0f);

    harness.setParameter (param::mwtarget, 0.0f);
    // Event times run on across renders: 512 + 3 lands three samples into this second block, and
    // target 0 is ps1.
    harness.render (512, { { 512 + 3, juce::MidiMessage::controllerEvent (1, 1, 127) } });
    EXPECT_FLOAT_EQ (harness.processor().getRawValue (param::ps1), 1.0f);

    // Through the skew: the wheel sets the normalised value.
    harness.setParameter (param::mwtarget, (float) param::attack1);
    harness.render (512, { { 1024, juce::MidiMessage::controllerEvent (3, 1, 64) } });
    EXPECT_NEAR (harness.processor().getParameterObject (param::attack1).getValue(), 64.0f / 127.0f, 1e-6f);
}

TEST (ModWheel, OtherControllersLeaveParametersAlone)
{
    ProcessorHarness harness;
    // CC 2 and CC 7 at full value leave ps1 where it started, 0.5: only controller 1 reaches the
    // target.
    harness.render (512, { { 0, juce::MidiMessage::controllerEvent (1, 2, 127) },
                           { 1, juce::MidiMessage::controllerEvent (1, 7, 127) } });
    EXPECT_FLOAT_EQ (harness.processor().getRawValue (param::ps1), 0.5f);
}

//==============================================================================
TEST (BlockRoad, LeavesTheMidiBufferEmptyAndBothChannelsEqual)
{
    // The same second of MIDI runs with the arpeggiator off and then on, each in a fresh harness.
    for (float arpeggiator : { 0.0f, 1.0f })
    {
        ProcessorHarness harness (48000.0, 256);
        harness.setParameter (param::arpon, arpeggiator);
        harness.setParameter (param::fxon, 1.0f);
        harness.setParameter (param::mix, 0.5f);

        // 48000 samples in 256-sample blocks: two overlapping notes, a pitch bend, a mod wheel
        // move and both releases.
        const auto output = harness.render (48000, {
            { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
            { 300, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) },
            { 500, juce::MidiMessage::pitchWheel (1, 12000) },
            { 700, juce::MidiMessage::controllerEvent (1, 1, 40) },
            { 20000, juce::MidiMessage::noteOff (1, 60) },
            { 30000, juce::MidiMessage::noteOff (1, 64) } });

        // An instrument that makes no MIDI must leave the buffer empty after each block.
        EXPECT_FALSE (harness.midiLeftInBuffer) << "arpeggiator " << arpeggiator;
        // Left and right must match sample for sample, even with the effects on at half mix.
        EXPECT_TRUE (nemora::test::channelsIdentical (output));
        EXPECT_TRUE (nemora::test::allFiniteAndNormal (output));
    }
}

TEST (BlockRoad, AnUnusableTempoNeverReachesTheAudio)
{
    // Zero, negative, infinite and NaN tempos are each written straight into internalBpm,
    // bypassing any parameter range.
    for (float tempo : { 0.0f, -20.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        ProcessorHarness harness;
        harness.processor().internalBpm = tempo;
        harness.setParameter (param::arpon, 1.0f);
        harness.setParameter (param::fxon, 1.0f);
        // fxsync ties the delay time to the tempo, which is why delayTime is checked as well as
        // the audio.
        harness.setParameter (param::fxsync, 1.0f);
        harness.setParameter (param::mix, 1.0f);

        const auto output = harness.render (44100, { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
        EXPECT_TRUE (nemora::test::allFiniteAndNormal (output)) << tempo;
        EXPECT_TRUE (std::isfinite (harness.processor().getShimmerDelay().delayTime.load())) << tempo;
    }
}

//==============================================================================
/** Feeds a known signal through the stages that follow the synthesiser. */
class OutputStages : public ::testing::Test
{
protected:
    /** The stages' output once "main out" stands at `mainOut` (a new value glides over the
        first 20 ms after the change, which are run first). */
    juce::AudioBuffer<float> run (float amplitude, float mainOut, int numSamples = 8192)
    {
        // Setting main out starts a 20 ms glide, 882 samples, which the first 8192-sample pass
        // covers; only the second, steady pass is returned.
        harness.setParameter (param::volume2, mainOut);
        runOnce (amplitude, numSamples);
        return runOnce (amplitude, numSamples);
    }

    juce::AudioBuffer<float> runOnce (float amplitude, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        // A 440 Hz sine at 44.1 kHz, the same on both channels, restarting at phase zero on every
        // call.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 44100.0);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }

        // Calls the output stages directly, skipping the synthesiser, so the input is known
        // exactly.
        harness.processor().processOutputStages (buffer, numSamples);
        return buffer;
    }

    // Prepared at 44.1 kHz with 8192-sample blocks, matching the default run length.
    ProcessorHarness harness { 44100.0, 8192 };
};

TEST_F (OutputStages, MainOutScalesByItsDecibels)
{
    // All runs share one harness, so the 0, -6 and +6 dB results are steady states reached in
    // turn.
    const auto reference = run (0.1f, 0.0f);
    const auto quieter = run (0.1f, -6.0f);
    const auto louder = run (0.1f, 6.0f);
    // RMS is measured over samples 4096 to 8191 only.
    const int tail = 4096; // past the filters' settling

    const auto ratio = [&] (const juce::AudioBuffer<float>& b)
    { return nemora::test::rms (b, 0, tail, 4096) / nemora::test::rms (reference, 0, tail, 4096); };

    // -6 dB gives 10^(-6/20) ≈ 0.501 of the reference RMS, +6 dB ≈ 1.995, each within 0.001.
    EXPECT_NEAR (ratio (quieter), std::pow (10.0f, -6.0f / 20.0f), 1e-3f);
    EXPECT_NEAR (ratio (louder), std::pow (10.0f, 6.0f / 20.0f), 1e-3f); // just under 2
}

// A new "main out" glides linearly from the gain reached to the new one over 20 ms (882
// samples at 44.1 kHz), whatever the block size; while it holds, nothing differs from a render
// that never moved it.
TEST (MainOut, GlidesOverTwentyMillisecondsFromTheGainReached)
{
    // The change falls at sample 2048 of 4096; 882 samples are 20 ms at 44.1 kHz.
    constexpr int blockSize = 512, blocks = 8, changeAt = 4 * blockSize, glideSamples = 882;
    // -12 dB as a linear gain, about 0.251.
    const float to = std::pow (10.0f, -12.0f / 20.0f);
    juce::AudioBuffer<float> tone (2, blocks * blockSize);

    for (int i = 0; i < tone.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            tone.setSample (channel, i, 0.1f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 44100.0));

    // Processes the tone in two 2048-sample halves, setting main out between them, then joins
    // them. Each run gets its own fresh harness, so the two runs differ only in the second-half
    // setting.
    const auto run = [&] (ProcessorHarness& harness, float secondHalfDb)
    {
        juce::AudioBuffer<float> first (2, changeAt), second (2, changeAt);

        for (int channel = 0; channel < 2; ++channel)
        {
            first.copyFrom (channel, 0, tone, channel, 0, changeAt);
            second.copyFrom (channel, 0, tone, channel, changeAt, changeAt);
        }

        first = harness.processOutputStages (first);
        harness.setParameter (param::volume2, secondHalfDb);
        second = harness.processOutputStages (second);

        juce::AudioBuffer<float> out (2, blocks * blockSize);

        for (int channel = 0; channel < 2; ++channel)
        {
            out.copyFrom (channel, 0, first, channel, 0, changeAt);
            out.copyFrom (channel, changeAt, second, channel, 0, changeAt);
        }

        return out;
    };

    ProcessorHarness steadyHarness (44100.0, blockSize), movedHarness (44100.0, blockSize);
    const auto steady = run (steadyHarness, 0.0f);
    const auto moved = run (movedHarness, -12.0f);

    // The first half must match exactly; after the change the output is the steady one times a
    // linear ramp from 1 to `to`.
    for (int i = 0; i < moved.getNumSamples(); ++i)
    {
        if (i < changeAt)
        {
            ASSERT_EQ (moved.getSample (0, i), steady.getSample (0, i)) << "unchanged gain, sample " << i;
            continue;
        }

        // At i = changeAt the share is already 1/882, so the first sample after the change carries
        // one ramp step; the share reaches 1 at the 882nd sample.
        const double share = std::min (1.0, (i - changeAt + 1) / (double) glideSamples);
        const double expected = steady.getSample (0, i) * (1.0 + (to - 1.0) * share);
        ASSERT_NEAR (moved.getSample (0, i), expected, 1e-6) << "sample " << i;
        // The right channel follows the left exactly throughout.
        ASSERT_EQ (moved.getSample (1, i), moved.getSample (0, i));
    }
}

//==============================================================================
struct GainMoveCase
{
    // A gain-like parameter and the two values it is swapped between; `high` is set before the
    // note starts.
    const char* name;
    param::Index parameter;
    float high, low;
};

void PrintTo (const GainMoveCase& c, std::ostream* os) { *os << c.name; }

class GainMoves : public ::testing::TestWithParam<GainMoveCase> {};

// A held sine whose gain a host moves at block boundaries, between two values and back, ten
// times at different phases: the largest step from one sample to the next stays that of the
// sine itself. Landing the new gain in one sample made steps twenty to forty times larger.
TEST_P (GainMoves, DoNotClick)
{
    // settle is 8192 samples of held note before anything is measured.
    constexpr int blockSize = 512, settle = 16 * blockSize, changes = 10;
    ProcessorHarness harness (44100.0, blockSize);
    harness.setParameter (param::hr1, 0.0f);       // the gate always open: the carrier, a sine
    // Full sustain keeps the level steady while the key is held.
    harness.setParameter (param::sustain1, 1.0f);
    harness.setParameter (GetParam().parameter, GetParam().high);

    // The largest step within a render, and from the last sample before it.
    float last = 0.0f;
    // Compares each channel 0 sample with the one before, carrying `last` across calls so the jump
    // into a render's first sample counts too.
    const auto largestStep = [&last] (const juce::AudioBuffer<float>& b, int from)
    {
        float largest = 0.0f;

        for (int i = from; i < b.getNumSamples(); ++i)
        {
            largest = std::max (largest, std::abs (b.getSample (0, i) - last));
            last = b.getSample (0, i);
        }

        return largest;
    };

    const auto held = harness.render (settle, { { 0, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) } });
    // The baseline starts at the middle of the settle render, after the note's onset.
    last = held.getSample (0, settle / 2);
    const float steadyStep = largestStep (held, settle / 2 + 1);
    // A positive baseline keeps the ratio below defined.
    ASSERT_GT (steadyStep, 0.0f);

    float largestMove = 0.0f;

    // Swaps to low, high, low and so on ten times. Each render is 1536 + 37·change samples (1536,
    // 1573, 1610, ...), so each change lands at a different phase of the sine.
    for (int change = 0; change < changes; ++change)
    {
        harness.setParameter (GetParam().parameter, change % 2 == 0 ? GetParam().low : GetParam().high);
        largestMove = std::max (largestMove, largestStep (harness.render (3 * blockSize + 37 * change), 0));
    }

    // The largest step may be at most half again the sine's own.
    EXPECT_LT (largestMove / steadyStep, 1.5f);
}

// CaseName names the rows "gain" and "main_out".
INSTANTIATE_TEST_SUITE_P (Table, GainMoves,
                          ::testing::Values (GainMoveCase { "gain", param::volume1, 1.0f, 0.25f },
                                             GainMoveCase { "main_out", param::volume2, 0.0f, -12.0f }),
                          nemora::test::CaseName());

TEST_F (OutputStages, HardClipLimitsEverySampleAndTheMeterReadsBeforeIt)
{
    // An amplitude-4 sine raised 6 dB swings to about 8 before the clip.
    const auto output = run (4.0f, 6.0f);
    EXPECT_LE (nemora::test::peak (output), 1.0f);
    // In the steady half the peak reaches exactly 1.
    EXPECT_EQ (nemora::test::peak (output, 4096, 4096), 1.0f);
    // The meter reads above 1.5, so it sees the signal before the clip.
    EXPECT_GT (harness.processor().outputLevel.load(), 1.5f);
}

TEST_F (OutputStages, MeterReadsAfterTheGain)
{
    run (0.1f, 0.0f);
    const auto atZero = harness.processor().outputLevel.load();
    harness.processor().prepareToPlay (44100.0, 8192); // clears the meter's memory
    run (0.1f, -24.0f);
    const auto atMinus24 = harness.processor().outputLevel.load();

    ASSERT_GT (atZero, 0.0f);
    // -24 dB is a ratio of about 0.063; the meter must follow within 0.02.
    EXPECT_NEAR (atMinus24 / atZero, std::pow (10.0f, -24.0f / 20.0f), 0.02f);
}

TEST_F (OutputStages, ClipsToExactlyPlusAndMinusOne)
{
    // Exact equality: clipped values come out exactly ±1 and values inside pass unchanged.
    EXPECT_EQ (hardClip (3.0f), 1.0f);
    EXPECT_EQ (hardClip (-3.0f), -1.0f);
    EXPECT_EQ (hardClip (0.25f), 0.25f);
    EXPECT_EQ (hardClip (1.0f), 1.0f);
    EXPECT_EQ (hardClip (7.96f), 1.0f); // the float form of the formula gives 1.0000001 here
    EXPECT_EQ (hardClip (-1e6f), -1.0f);
}

//==============================================================================
TEST (DisplayLfo, IsZeroWhileOff)
{
    ProcessorHarness harness;
    harness.setParameter (param::lfowave, 0.0f);
    harness.render (2048);
    // lfowave 0 is off, and the display value is then exactly zero, not merely small.
    EXPECT_EQ (harness.processor().lfoDisplayValue.load(), 0.0f);
}

struct DisplayLfoCase
{
    const char* name;
    float rate;
    double expectedHz; // 0.1 * 100^rate
};

void PrintTo (const DisplayLfoCase& c, std::ostream* os) { *os << c.name; }

class DisplayLfoRate : public ::testing::TestWithParam<DisplayLfoCase> {};

// The sine of the display LFO, read once per 32-sample block, crosses zero upwards once per
// period: the mean distance between those crossings gives its rate.
TEST_P (DisplayLfoRate, FollowsTheRateKnob)
{
    const auto& c = GetParam();
    // 32-sample blocks read the display value at 44100/32 ≈ 1378 Hz.
    constexpr int block = 32;
    ProcessorHarness harness (44100.0, block);
    harness.setParameter (param::lfowave, 0.25f); // sine
    harness.setParameter (param::lforate, c.rate);

    // About four periods of blocks: at 1 Hz, 4 × 44100 / 32 ≈ 5512 blocks.
    const int numBlocks = (int) (4.0 / c.expectedHz * 44100.0 / block); // about four periods
    juce::AudioBuffer<float> values (1, numBlocks);

    for (int i = 0; i < numBlocks; ++i)
    {
        harness.render (block);
        values.setSample (0, i, harness.processor().lfoDisplayValue.load());
    }

    // The sine must swing to within 0.01 of both -1 and +1.
    EXPECT_LT (values.findMinMax (0, 0, numBlocks).getStart(), -0.99f);
    EXPECT_GT (values.findMinMax (0, 0, numBlocks).getEnd(), 0.99f);
    // The tolerance is 1 % of the expected rate.
    EXPECT_NEAR (nemora::test::zeroCrossingFrequency (values, 0, 44100.0 / block), c.expectedHz, c.expectedHz * 0.01);
}

// Rate 1 gives 10 Hz, 0.5 gives 1 Hz and 0.75 gives 10^0.5 ≈ 3.162 Hz.
INSTANTIATE_TEST_SUITE_P (Rates, DisplayLfoRate,
                          ::testing::Values (DisplayLfoCase { "rate_1", 1.0f, 10.0 },
                                             DisplayLfoCase { "rate_0_5", 0.5f, 1.0 },
                                             DisplayLfoCase { "rate_0_75", 0.75f, 3.1622776601683795 }),
                          nemora::test::CaseName());

// The settings are taken at the start of each control block, whatever the host's blocks.
TEST (DisplayLfo, FollowsTheLfoShape)
{
    // Settings such as the LFO shape are taken only at the start of each block of this many
    // samples.
    constexpr int controlBlock = RarorAvezaAudioProcessor::controlBlockSamples;
    ProcessorHarness harness (44100.0, 64);
    harness.setParameter (param::lfowave, 0.25f);
    harness.render (64);
    // After the first 64 samples the sine shape, 0.25, is in use.
    EXPECT_EQ (harness.processor().getDisplayLfo().getShape(), LFO::sinus);

    harness.setParameter (param::lfowave, 1.0f);
    harness.render (64);
    EXPECT_EQ (harness.processor().getDisplayLfo().getShape(), LFO::sinus) << "before the next control block";

    // After 128 samples, controlBlock - 127 more bring the total to controlBlock + 1, one sample
    // into the next control block, where the random shape is read.
    harness.render (controlBlock - 128 + 1);
    EXPECT_EQ (harness.processor().getDisplayLfo().getShape(), LFO::random);
}

//==============================================================================
TEST (Lifecycle, ReleaseClearsTheKeyboardAndPrepareIsRepeatable)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();

    // Holds a note in the keyboard state directly, as the on-screen keyboard would.
    processor.keyboardState.noteOn (1, 60, 1.0f);
    processor.releaseResources();
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 60));

    // Two prepares in a row at a new rate must leave the same state: the arpeggiator at 48 kHz, no
    // last note (-1) and no held notes.
    processor.prepareToPlay (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor.getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (processor.getArpeggiator().getSampleRate(), 48000.0);
    EXPECT_EQ (processor.getArpeggiator().getLastNote(), -1);
    EXPECT_TRUE (processor.getArpeggiator().getHeldNotes().isEmpty());
}

// A key pressed on the on-screen keyboard between blocks sounds in the next block, at its pitch.
TEST (Lifecycle, OnScreenKeyboardNotesReachTheBlock)
{
    ProcessorHarness harness;
    // Full sustain keeps the note sounding for the whole render.
    harness.setParameter (param::sustain1, 1.0f);
    harness.render (512);
    ASSERT_EQ (harness.activeVoices(), 0);

    // The key is pressed between renders rather than through the MIDI list, and stays down
    // afterwards.
    harness.processor().keyboardState.noteOn (1, 69, 0.8f);
    const auto output = harness.render (44100);

    EXPECT_TRUE (harness.processor().keyboardState.isNoteOn (1, 69));
    EXPECT_EQ (harness.activeVoices(), 1);
    EXPECT_GT (nemora::test::rms (output, 0, 4096, 8192), 0.01f);
    // Note 69 is A4, 440 Hz, measured over the second half-second within 1 Hz.
    EXPECT_NEAR (nemora::test::zeroCrossingFrequency (output, 0, 44100.0, 22050, 22050), 440.0, 1.0);
    EXPECT_FALSE (harness.midiLeftInBuffer);
}

// Some hosts process a block before they prepare; nothing may index unprepared state.
TEST (Lifecycle, ABlockBeforePrepareIsSafe)
{
    RarorAvezaAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    // The buffer is processed in place and must come out finite and normal.
    EXPECT_TRUE (nemora::test::allFiniteAndNormal (buffer));
}

// The mod wheel may switch the arpeggiator on in the middle of a block: the block's own notes
// still sound exactly once.
TEST (BlockRoad, ANoteInTheBlockThatSwitchesTheArpeggiatorOnSoundsOnce)
{
    // Both directions are covered: the wheel switches the arpeggiator off when it was on, and on
    // when it was off.
    for (float before : { 0.0f, 1.0f })
    {
        ProcessorHarness harness;
        harness.setParameter (param::arpon, before);
        // The mod wheel is pointed at arpon itself, so CC 1 switches the arpeggiator.
        harness.setParameter (param::mwtarget, (float) param::arpon);
        harness.render (512);

        // The wheel moves at the block's first sample and the key follows ten samples later, in
        // the same block.
        harness.render (512, { { 512 + 0, juce::MidiMessage::controllerEvent (1, 1, before > 0.0f ? 0 : 127) },
                               { 512 + 10, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });

        // One voice either way: the note is neither dropped nor played both directly and by the
        // arpeggiator.
        EXPECT_EQ (harness.activeVoices(), 1) << "arpeggiator " << (before > 0.0f ? "on" : "off") << " before";
    }
}

// The mod wheel switches the arpeggiator on in the block of a key press, before the key: the
// switch is read after the block's controllers, so the key is held and its steps play.
TEST (BlockRoad, AKeyInTheBlockThatSwitchesTheArpeggiatorOnIsArpeggiated)
{
    ProcessorHarness harness;
    const auto& arpeggiator = harness.processor().getArpeggiator();
    harness.setParameter (param::mwtarget, (float) param::arpon);
    harness.setParameter (param::arprate, 0.0f); // "1/32": a step every 2757 samples at 120 BPM
    harness.render (512);

    harness.render (512, { { 512 + 0, juce::MidiMessage::controllerEvent (1, 1, 127) },
                           { 512 + 10, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    // The key is among the held notes, so the switch took effect before the note was routed.
    EXPECT_TRUE (arpeggiator.getHeldNotes().contains (60));

    // 4096 samples span more than one 2757-sample step, so a step must have played note 60.
    harness.render (4096);
    EXPECT_EQ (arpeggiator.getLastNote(), 60) << "no step played the key";
}
} // namespace
