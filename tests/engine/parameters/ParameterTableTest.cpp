/*
 * Checks that the processor exposes the 57 parameters of a fixed table in table order, each with
 * its id, name, range, interval, skew, default, version hint and empty label, and that
 * `parameterTable` lists the same ids in the same order. One test shows that a table default below
 * the range start is clamped. Another shows that "main out" snaps to even decibels. The last tests
 * map an index through `tempoDivisionFromIndex` and `tempoDivisionFraction` to a note-length label
 * and a fraction of a whole note, including out-of-range and NaN indices.
 */
#include "engine/parameters/ParameterTable.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One expected parameter, in processor order; in JUCE's `NormalisableRange` an interval of 0 means
// a continuous range and a skew of 1 a linear one.
struct ExpectedRow
{
    const char* id;
    const char* name;
    float min, max, def, interval, skew;
};

// The table as users and stored presets know it: ids, names, ranges, defaults, skews.
const ExpectedRow expectedRows[] = {
    { "ps1", "Start", 0, 1, 0.5f, 0, 1 },           { "pe1", "End", 0, 1, 0.5f, 0, 1 },
    { "pt1", "Time", 0, 1, 0, 0, 1 },               { "hr1", "Width", 0, 1, 0.304f, 0, 1 },
    { "qt1", "Pitch", 0, 1, 0.5f, 0, 1 },           { "md1", "PitchTrack", 0, 2, 1, 1, 1 },
    { "pl1", "Mod Mix", 0, 1, 0, 0, 1 },            { "ss1", "Noise", 0, 1, 0, 1, 1 },
    { "sv1", "Noise Vol", 0.001f, 0.8f, 0, 0, 1 },  { "attack1", "A", 0.001f, 2, 0.01f, 0, 0.4f },
    { "decay1", "D", 0.001f, 4, 0.5f, 0, 0.4f },    { "sustain1", "S", 0, 1, 0.5f, 0, 1 },
    { "release1", "R", 0.01f, 8, 0.1f, 0, 0.4f },   { "velocity1", "Velo", 0, 1, 0, 0.1f, 1 },
    { "squaredenv", "Fast Env", 0, 1, 0, 1, 1 },    { "env2harmonics", "Env Har", -1, 1, 0, 0.1f, 1 },
    { "velo2harmonics", "Velo Har", 0, 1, 0, 1, 1 }, { "keyxtrack", "KeyNum", 48, 96, 96, 1, 1 },
    { "gainatkey", "Gain@Key", 0.01f, 1, 1, 0.01f, 1 }, { "volume1", "Gain", 0, 1, 1, 0.001f, 1 },
    { "bpfilter1", "2B Filter", 0, 1, 0, 0.25f, 1 }, { "envfilter1", "env Filter", -1, 1, 1, 0.1f, 1 },
    { "qafilter1", "Reso", 0, 1, 0.5f, 0, 1 },      { "fffilter1", "shift Hz", -24, 24, 0, 1, 1 },
    { "crap", "Sat", 0, 1, 0, 1, 1 },               { "arprate", "Rate arp", 0, 9, 6, 1, 1 },
    { "arpmode", "Mode", 0, 5, 0, 1, 1 },           { "arpVelo", "Velo Pattern", 0, 4, 0, 1, 1 },
    { "arpmult", "Rate xN ", 1, 12, 1, 1, 1 },      { "arpshift", "Flam or Swing", -50, 50, 0, 1, 1 },
    { "arpjump", "ST jump", -12, 12, 0, 1, 1 },     { "arpon", "Arp/Retrig On", 0, 1, 0, 1, 1 },
    { "lfowave", "LFO", 0, 1, 0, 0.25f, 1 },        { "lforate", "Rate", 0, 1, 0, 0, 1 },
    { "lfoend", "pitch depth", 0, 1, 0, 0, 1 },     { "lfoquantize", "depth 2", 0, 1, 0, 0, 1 },
    { "lfo2quantize", "send 2 Width", 0, 1, 0, 1, 1 }, { "lfomix", "mix depth", 0, 1, 0, 0, 1 },
    { "lfovolume", "gain depth", 0, 1, 0, 0, 1 },   { "lfoshift", "shift depth", 0, 1, 0, 0, 1 },
    { "delay", "delay", 0, 1, 0, 0, 1 },            { "regen", "regen", 0, 1, 0, 0, 1 },
    { "mod", "mod", 0, 1, 0, 0, 0.8f },             { "shimmer", "shim", 0, 1, 0, 0, 1 },
    { "mix", "mix", 0, 1, 0, 0, 1 },                { "fxon", "fx on", 0, 1, 0, 1, 1 },
    { "fxsync", "fx sync", 0, 1, 0, 1, 1 },         { "oversmpld", "oversampled", 0, 1, 1, 1, 1 },
    { "oscfix", "Beating", -0.005f, 0.005f, 0, 0, 1 }, { "nfhertz", "notch filter", 109, 8000, 109, 1, 0.4f },
    { "nfon", "NF On", 0, 1, 0, 1, 1 },             { "hphertz", "hp filter", 20, 2500, 40, 1, 0.4f },
    { "volume2", "main out", -24, 6, 0, 2, 1 },     { "pbrange", "Pitchbend", 1, 12, 5, 1, 1 },
    { "mwtarget", "ModWheel", 0, 44, 0, 1, 1 },     { "numvoices", "Voices", 1, 25, 16, 1, 1 },
    { "gliderate", "Glide", 4, 1000, 200, 1, 0.5f },
};

TEST (ParameterLayout, HoldsTheTableRowsInOrder)
{
    RarorAvezaAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Both counts are asserted so that the fixed loop bound below can overrun neither the
    // processor's list nor this table.
    ASSERT_EQ (parameters.size(), 57);
    ASSERT_EQ ((int) std::size (expectedRows), 57);

    for (int i = 0; i < 57; ++i)
    {
        SCOPED_TRACE (expectedRows[i].id);
        const auto& expected = expectedRows[i];
        // A parameter of any other class, such as a bool or choice parameter, casts to null and
        // stops this row at the next assert.
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (128), expected.name);
        // Exact float equality: the table's literals must match the processor's range values bit
        // for bit.
        EXPECT_EQ (parameter->range.start, expected.min);
        EXPECT_EQ (parameter->range.end, expected.max);
        EXPECT_EQ (parameter->range.interval, expected.interval);
        EXPECT_EQ (parameter->range.skew, expected.skew);
        EXPECT_FALSE (parameter->range.symmetricSkew);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->getLabel(), juce::String());

        // The table's default, clamped into the range (only "Noise Vol" starts below it).
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue()),
                         juce::jlimit (expected.min, expected.max, expected.def));
        // At construction the processor's raw value is that same clamped default; for example,
        // "sv1" has a default of 0 and a range starting at 0.001, so it starts at 0.001.
        EXPECT_FLOAT_EQ (processor.getRawValue (i), juce::jlimit (expected.min, expected.max, expected.def));

        // Index i must name the same parameter in both lists, so one index addresses the
        // processor's parameter and its table row alike.
        EXPECT_STREQ (parameterTable[i].id, expected.id);
        EXPECT_STREQ (parameterTable[i].group, "syn_com");
    }
}

// The table's default of 0 lies below this range's start of 0.001, so the clamp decides the
// starting value.
TEST (ParameterLayout, NoiseVolStartsAtItsRangeStart)
{
    RarorAvezaAudioProcessor processor;
    EXPECT_FLOAT_EQ (processor.getRawValue (param::sv1), 0.001f);
}

// The range runs from -24 to 6 in steps of 2, so every legal value is -24 + 2k and therefore even;
// requests such as 3.0 and -23.0 lie halfway between two steps, yet either way they snap, the
// result is even.
TEST (ParameterLayout, MainOutAcceptsOnlyEvenDecibels)
{
    RarorAvezaAudioProcessor processor;
    auto& mainOut = processor.getParameterObject (param::volume2);

    for (float request : { -23.0f, -1.2f, 0.9f, 3.0f, 5.1f })
    {
        mainOut.setValueNotifyingHost (mainOut.convertTo0to1 (request));
        const auto value = processor.getRawValue (param::volume2);
        EXPECT_EQ (std::fmod (value, 2.0f), 0.0f) << request << " gave " << value;
    }
}

// The fraction is measured in whole notes: "1/4" gives 0.25, and a triplet is two thirds of the
// straight note.
struct DivisionCase
{
    float index;
    const char* label;
    double fraction;
};

void PrintTo (const DivisionCase& c, std::ostream* os) { *os << c.index << " -> " << c.label; }

class TempoDivision : public ::testing::TestWithParam<DivisionCase> {};

// The label-giving and the fraction-only functions must agree on every index.
TEST_P (TempoDivision, GivesLabelAndFraction)
{
    const auto& c = GetParam();
    juce::String label;
    EXPECT_DOUBLE_EQ (tempoDivisionFromIndex (c.index, label), c.fraction);
    EXPECT_EQ (label, c.label);
    EXPECT_DOUBLE_EQ (tempoDivisionFraction (c.index), c.fraction);
}

// Fractional indices truncate toward zero, so 9.9 reads as 9 and -0.5 as 0; 10, -1 and NaN lie
// outside 0 to 9 and give the label " " with a fraction of 1.
INSTANTIATE_TEST_SUITE_P (AllIndices, TempoDivision, ::testing::Values (
    DivisionCase { 0, "1/32", 1.0 / 32 },   DivisionCase { 1, "1/16T", 1.0 / 24 },
    DivisionCase { 2, "1/32D", 3.0 / 64 },  DivisionCase { 3, "1/16", 1.0 / 16 },
    DivisionCase { 4, "1/8T", 1.0 / 12 },   DivisionCase { 5, "1/16D", 3.0 / 32 },
    DivisionCase { 6, "1/8", 1.0 / 8 },     DivisionCase { 7, "1/4T", 1.0 / 6 },
    DivisionCase { 8, "1/8D", 3.0 / 16 },   DivisionCase { 9, "1/4", 1.0 / 4 },
    DivisionCase { 9.9f, "1/4", 0.25 },     DivisionCase { -0.5f, "1/32", 1.0 / 32 },
    DivisionCase { 10, " ", 1.0 },          DivisionCase { -1, " ", 1.0 },
    DivisionCase { std::numeric_limits<float>::quiet_NaN(), " ", 1.0 }));

// The ten fractions rise strictly, from 1/32 (0.03125) through 3/64 (0.047) and 3/32 (0.094) to
// 1/4 (0.25), so a larger index never gives a shorter division.
TEST (TempoDivision, FractionGrowsWithTheIndex)
{
    for (int i = 1; i < 10; ++i)
        EXPECT_GT (tempoDivisionFraction ((float) i), tempoDivisionFraction ((float) (i - 1)));
}
} // namespace
