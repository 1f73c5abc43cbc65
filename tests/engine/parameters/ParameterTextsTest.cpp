/*
 * Checks the functions that turn parameter values into the texts a musician reads. A table-driven
 * suite pairs each one-argument text function with a value and the exact string it must return.
 * Separate tests cover the texts that need a second input: the sample rate, the pitch-track mode,
 * or the sync switch and delay time. A last test reads texts through a harnessed processor's
 * parameter objects, which shows that their getText follows other parameters and the processor's
 * sample rate.
 */
#include "common/ProcessorHarness.h"
#include "engine/parameters/ParameterTexts.h"

#include <gtest/gtest.h>

namespace
{
using namespace ParameterTexts;

// One row of the table: a label for the failure message, the text function under test, the value
// passed to it and the exact string it must return.
struct TextCase
{
    const char* what;
    juce::String (*text) (float);
    float value;
    const char* expected;
};

// Lets googletest name a failing row by its label and value instead of printing its raw bytes.
void PrintTo (const TextCase& c, std::ostream* os) { *os << c.what << " " << c.value; }

class ValueText : public ::testing::TestWithParam<TextCase> {};

TEST_P (ValueText, ReadsAsTheMusicianSeesIt)
{
    const auto& c = GetParam();
    // Compared as juce::String so that spacing counts, such as the leading blank of swing's " -20
    // %" and " 0 %" against "+25 %".
    EXPECT_EQ (c.text (c.value), juce::String (c.expected));
}

INSTANTIATE_TEST_SUITE_P (Texts, ValueText, ::testing::Values (
    TextCase { "start", semitoneText, 0.5f, "0.00 ST" },
    TextCase { "start", semitoneText, 0.0f, "-36.00 ST" },
    TextCase { "end", semitoneText, 1.0f, "36.00 ST" },
    TextCase { "width default", widthText, 0.304f, "92 %" },
    TextCase { "width", widthText, 1.0f, "1000 %" },
    TextCase { "attack", envelopeTimeText, 0.5f, "500 ms" },
    TextCase { "attack", envelopeTimeText, 1.0f, "1.0 s" },
    TextCase { "attack", envelopeTimeText, 0.001f, "1 ms" },
    TextCase { "decay", envelopeTimeText, 4.0f, "4.0 s" },
    TextCase { "release", envelopeTimeText, 0.01f, "10 ms" },
    TextCase { "sustain", sustainText, 0.5f, "50 lvl" },
    TextCase { "velo", velocityText, 0.7f, "7" },
    TextCase { "gain", gainText, 0.0f, "off" },
    TextCase { "gain", gainText, 0.5f, "-6.0 dB" },
    TextCase { "gain", gainText, 1e-6f, "-100.0 dB" },
    TextCase { "gain", gainText, 1.0f, "0.0 dB" },
    TextCase { "band filter", bandFilterText, 0.0f, "off" },
    TextCase { "band filter", bandFilterText, 0.25f, "type 1" },
    TextCase { "band filter", bandFilterText, 1.0f, "type 4" },
    TextCase { "arp rate", arpRateText, 6.0f, "1/8" },
    TextCase { "arp rate", arpRateText, 9.0f, "1/4" },
    TextCase { "swing", swingText, 25.0f, "+25 %" },
    TextCase { "swing", swingText, -20.0f, " -20 %" },
    TextCase { "swing", swingText, 0.0f, " 0 %" },
    TextCase { "lfo", lfoWaveText, 0.0f, "off" },
    TextCase { "lfo", lfoWaveText, 0.25f, "sinus" },
    TextCase { "lfo", lfoWaveText, 0.5f, "triangle" },
    TextCase { "lfo", lfoWaveText, 0.75f, "square" },
    TextCase { "lfo", lfoWaveText, 1.0f, "random" },
    TextCase { "lfo rate", lfoRateText, 0.0f, "0.10 Hz" },
    TextCase { "lfo rate", lfoRateText, 0.5f, "1.00 Hz" },
    TextCase { "lfo rate", lfoRateText, 1.0f, "10.00 Hz" },
    TextCase { "beating", beatingText, 0.005f, "50.00" },
    TextCase { "beating", beatingText, -0.005f, "-50.00" }));

// The sweep lasts 6.3 s v^3 + 512 samples at rate s; the text drops the fraction of a ms.
TEST (ValueText, SweepTimeIsTheSweepsLengthAtTheSampleRate)
{
    EXPECT_EQ (sweepTimeText (0.0f, 44100.0), "11 ms");   // 11.61 ms
    EXPECT_EQ (sweepTimeText (1.0f, 44100.0), "6311 ms"); // 6.3 s + 11.61 ms
    EXPECT_EQ (sweepTimeText (0.0f, 16000.0), "32 ms");   // exactly 32 ms
    EXPECT_EQ (sweepTimeText (0.0f, 8000.0), "64 ms");
    EXPECT_EQ (sweepTimeText (0.5f, 8000.0), "851 ms");   // 787.5 + 64 ms
    EXPECT_EQ (sweepTimeText (0.0f, 96000.0), "5 ms");    // 5.33 ms
}

TEST (ValueText, PitchFollowsThePitchTrackMode)
{
    // The second argument picks the form: 0 gives Hz, 1 semitones and 2 a multiple. So the same
    // value 0.5 reads "400 Hz", "0.00 ST" or "2 xP".
    EXPECT_EQ (pitchText (0.5f, 0.0f), "400 Hz");
    EXPECT_EQ (pitchText (0.5f, 1.0f), "0.00 ST");
    EXPECT_EQ (pitchText (0.5f, 2.0f), "2 xP"); // roundToInt (5.5 + 1.5e-8) = 6
    EXPECT_EQ (pitchText (0.0454545468f, 2.0f), "1/5 xP"); // 11 v is exactly 0.5: a half goes up
    EXPECT_EQ (pitchText (0.227272719f, 2.0f), "1/3 xP"); // 11 v is exactly 2.5
    EXPECT_EQ (pitchText (0.0f, 2.0f), "1/6 xP");
    EXPECT_EQ (pitchText (1.0f, 2.0f), "7 xP");
    EXPECT_EQ (pitchText (1.0f, 0.0f), "16000 Hz");
    EXPECT_EQ (pitchText (0.0f, 1.0f), "-12.00 ST");
}

TEST (ValueText, DelayShowsTheDivisionWhenSyncedAndTheTimeOtherwise)
{
    // Arguments are value, sync and time in seconds. With sync on, the value picks a division;
    // with sync off, the time is shown in ms. A half rounds up: 0.1875 s is 187.5 ms and reads
    // "188 ms".
    EXPECT_EQ (delayText (0.5f, 1.0f, 0.1f), "1/8T");
    EXPECT_EQ (delayText (1.0f, 1.0f, 0.1f), "1/4");
    EXPECT_EQ (delayText (0.5f, 0.0f, 0.1f), "100 ms");
    EXPECT_EQ (delayText (0.9f, 0.0f, 0.1875f), "188 ms");
}

// The texts that read the processor are wired to its live state.
TEST (ValueText, ProcessorTextsReadTheProcessor)
{
    // 44100 Hz with blocks of 512, so pt1 at 0 matches sweepTimeText (0, 44100), which gives "11
    // ms".
    nemora::test::ProcessorHarness harness (44100.0, 512);
    auto& processor = harness.processor();
    const auto textOf = [&] (int index, float value)
    {
        auto& parameter = processor.getParameterObject (index);
        // getText takes a normalised value, so the real value is converted first; 128 is the
        // longest text allowed.
        return parameter.getText (parameter.convertTo0to1 (value), 128);
    };

    EXPECT_EQ (textOf (param::pt1, 0.0f), "11 ms");
    // With "fx sync" off, the text of the value asked (value x 0.19 + 0.01 s), whatever the
    // effect's present time. At 0.25 the time is 57.5 ms, which single precision holds as
    // 0.057499997 s: the rounding of the text gives 57.
    for (const auto& [value, text] : { std::pair { 0.0f, "10 ms" }, { 0.25f, "57 ms" }, { 0.5f, "105 ms" },
                                       { 0.75f, "153 ms" }, { 1.0f, "200 ms" } })
        EXPECT_EQ (textOf (param::delay, value), text) << value;

    // md1 acts as the pitch-track mode of qt1's text, and each getText call reads its present
    // value: at 2 qt1 shows the multiple, and back at 0 it shows Hz.
    harness.setParameter (param::md1, 2.0f);
    EXPECT_EQ (textOf (param::qt1, 0.5f), "2 xP");
    harness.setParameter (param::md1, 0.0f);
    EXPECT_EQ (textOf (param::qt1, 0.5f), "400 Hz");

    // With fxsync on, the delay text turns from ms to the division, as delayText does with sync 1.
    harness.setParameter (param::fxsync, 1.0f);
    EXPECT_EQ (textOf (param::delay, 0.5f), "1/8T");

    // A second processor at 16000 Hz reads the same pt1 value as 32 ms, so the sweep text uses
    // each processor's own rate.
    nemora::test::ProcessorHarness slow (16000.0, 512);
    auto& sweep = slow.processor().getParameterObject (param::pt1);
    EXPECT_EQ (sweep.getText (0.0f, 128), "32 ms");
}
} // namespace
