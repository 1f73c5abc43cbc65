#include "common/CaseName.h"
#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

// A host offers each parameter's own text for typing: what it shows must read back as the value
// that showed it, names and divisions included; a bare number is read in the unit shown; a text
// that names no value leaves the value as it was.
namespace
{
struct Setting
{
    int index;
    float value;
};

struct TypedCase
{
    int index;
    const char* typed;
    float expected;                  // the value the text names
    std::vector<Setting> before {};  // set first: a tracking mode, "fx sync", a present value
};

void PrintTo (const TypedCase& c, std::ostream* os) { *os << parameterTable[c.index].id << " \"" << c.typed << "\""; }

void apply (nemora::test::ProcessorHarness& harness, const std::vector<Setting>& settings)
{
    for (const auto& s : settings)
        harness.setParameter (s.index, s.value);
}

class TypedText : public ::testing::TestWithParam<TypedCase> {};

TEST_P (TypedText, GivesTheValueThatShowsIt)
{
    const auto& c = GetParam();
    nemora::test::ProcessorHarness harness;
    apply (harness, c.before);
    auto& parameter = harness.processor().getParameterObject (c.index);
    const auto& range = parameter.getNormalisableRange();

    // A value found next to the one named, so that it shows the text, lies within a few float
    // steps of it.
    EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValueForText (c.typed)), c.expected, (range.end - range.start) * 1.0e-5f);
}

// Divisions and shapes by their place in the lists, texts as the panel and hosts show them.
// A division is also read as a musician types its note value, with "T" or "D" for its kind (in
// any case, a blank before it or not): the ten divisions are 1/32, 1/16T, 1/32D, 1/16, 1/8T,
// 1/16D, 1/8, 1/4T, 1/8D, 1/4, and the synced "delay" shows division floor (9 v).
INSTANTIATE_TEST_SUITE_P (Texts, TypedText, ::testing::Values (
    TypedCase { param::arprate, "1/4", 9.0f },
    TypedCase { param::arprate, "1/16T", 1.0f },
    TypedCase { param::arprate, "1/32", 0.0f },
    TypedCase { param::arprate, "1/8t", 4.0f },
    TypedCase { param::arprate, "8", 6.0f },
    TypedCase { param::arprate, "16", 3.0f },
    TypedCase { param::arprate, "32", 0.0f },
    TypedCase { param::arprate, "4", 9.0f },
    TypedCase { param::arprate, "8T", 4.0f },
    TypedCase { param::arprate, "16D", 5.0f },
    TypedCase { param::arprate, "32d", 2.0f },
    TypedCase { param::arprate, "4 T", 7.0f },
    TypedCase { param::arprate, " 08 ", 6.0f },
    TypedCase { param::arprate, "8,0", 6.0f },
    TypedCase { param::delay, "16", 3.5f / 9.0f, { { param::fxsync, 1.0f } } },
    TypedCase { param::delay, "8D", 8.5f / 9.0f, { { param::fxsync, 1.0f } } },
    TypedCase { param::delay, "4", 1.0f, { { param::fxsync, 1.0f } } },
    TypedCase { param::lfowave, "random", 1.0f },
    TypedCase { param::lfowave, "sinus", 0.25f },
    TypedCase { param::bpfilter1, "type 4", 1.0f },
    TypedCase { param::bpfilter1, " off ", 0.0f },
    TypedCase { param::attack1, "0.5 s", 0.5f }));

// Numbers in the units of the texts, with the unit or bare (then in the unit the parameter
// shows now), a comma decimal too; out-of-range numbers clamp. The values are the texts'
// meanings: Start 72 v - 36 ST, Time (512 + 6.3 s v^3) / s seconds at s = 44100 Hz, Width
// 1000 v^2 %, Pitch 24 v - 12 ST or 10 * 1600^v Hz or ratio row 11 v, A/D/R v seconds, S 100 v
// lvl, Velo 10 v, Gain 20 log10 v dB, Rate 0.1 * 100^v Hz, delay 10 + 190 v ms, Beating
// 10000 v.
INSTANTIATE_TEST_SUITE_P (Numbers, TypedText, ::testing::Values (
    TypedCase { param::sustain1, "50 lvl", 0.5f },
    TypedCase { param::sustain1, "50", 0.5f },
    TypedCase { param::sustain1, "50lvl", 0.5f },
    TypedCase { param::sustain1, "29 LVL", 0.29f },
    TypedCase { param::sustain1, "50,5", 0.505f },
    TypedCase { param::sustain1, "150", 1.0f },
    TypedCase { param::sustain1, "-1e9", 0.0f },
    TypedCase { param::attack1, "179 ms", 0.179f },
    TypedCase { param::attack1, "500", 0.5f },                                    // shows "10 ms"
    TypedCase { param::attack1, "0.5", 0.5f, { { param::attack1, 1.5f } } },      // shows "1.5 s"
    TypedCase { param::attack1, "1500 ms", 1.5f },
    TypedCase { param::attack1, "9 s", 2.0f },
    TypedCase { param::decay1, "4.0 s", 4.0f },
    TypedCase { param::release1, "10 ms", 0.01f },
    TypedCase { param::ps1, "12 ST", 0.6666667f },
    TypedCase { param::pe1, "-36", 0.0f },
    TypedCase { param::pe1, "+36.00 ST", 1.0f },
    TypedCase { param::pt1, "179 ms", 0.2983983f },
    TypedCase { param::pt1, "5 ms", 0.0f },                                       // below the shortest, 11.6 ms
    TypedCase { param::hr1, "92 %", 0.3033150f },
    TypedCase { param::hr1, "1000", 1.0f },
    TypedCase { param::qt1, "0.00 ST", 0.5f },
    TypedCase { param::qt1, "-6 ST", 0.25f },
    TypedCase { param::qt1, "12", 1.0f },
    TypedCase { param::qt1, "400 Hz", 0.5f, { { param::md1, 0.0f } } },
    TypedCase { param::qt1, "1000", 0.6241964f, { { param::md1, 0.0f } } },
    TypedCase { param::qt1, "10 Hz", 0.0f, { { param::md1, 0.0f } } },
    TypedCase { param::qt1, "2 xP", 6.0f / 11.0f, { { param::md1, 2.0f } } },
    TypedCase { param::qt1, "3", 7.0f / 11.0f, { { param::md1, 2.0f } } },
    TypedCase { param::qt1, "0.5", 4.0f / 11.0f, { { param::md1, 2.0f } } },     // ratio 1/2
    TypedCase { param::qt1, "1/3", 3.0f / 11.0f, { { param::md1, 2.0f } } },
    TypedCase { param::qt1, "1/6 xP", 0.0f, { { param::md1, 2.0f } } },
    TypedCase { param::qt1, "6.4", 10.0f / 11.0f, { { param::md1, 2.0f } } },   // ratio 6
    TypedCase { param::qt1, "1e16", 1.0f, { { param::md1, 2.0f } } },           // ratio 7, the highest
    TypedCase { param::qt1, "1e17 xP", 1.0f, { { param::md1, 2.0f } } },
    TypedCase { param::qt1, "-1e17", 0.0f, { { param::md1, 2.0f } } },
    TypedCase { param::velocity1, "7", 0.7f },
    TypedCase { param::volume1, "-6", 0.501f },                                   // 0.50119 on steps of 0.001
    TypedCase { param::volume1, "off", 0.0f },
    TypedCase { param::volume1, "+20 dB", 1.0f },
    TypedCase { param::arpshift, "+25 %", 25.0f },
    TypedCase { param::arpshift, "-20", -20.0f },
    TypedCase { param::lforate, "1.00 Hz", 0.5f },
    TypedCase { param::lforate, "2,5 Hz", 0.6989700f },
    TypedCase { param::delay, "100 ms", 0.4736842f },
    TypedCase { param::delay, "200", 1.0f },
    TypedCase { param::delay, "1/4", 1.0f, { { param::fxsync, 1.0f } } },
    TypedCase { param::oscfix, "25", 0.0025f },
    TypedCase { param::oscfix, "-50.00", -0.005f },
    TypedCase { param::regen, "0,25", 0.25f },
    TypedCase { param::numvoices, "8", 8.0f }));

// Texts that name no value leave the present value (the answer a host gets has no "refused").
INSTANTIATE_TEST_SUITE_P (Unreadable, TypedText, ::testing::Values (
    TypedCase { param::sustain1, "", 0.3f, { { param::sustain1, 0.3f } } },
    TypedCase { param::sustain1, "abc", 0.3f, { { param::sustain1, 0.3f } } },
    TypedCase { param::sustain1, "nan", 0.3f, { { param::sustain1, 0.3f } } },
    TypedCase { param::sustain1, "inf", 0.3f, { { param::sustain1, 0.3f } } },
    TypedCase { param::sustain1, "12 Hz", 0.3f, { { param::sustain1, 0.3f } } },
    TypedCase { param::sustain1, "5 lvl 5", 0.3f, { { param::sustain1, 0.3f } } },
    TypedCase { param::ps1, "5 ms", 0.75f, { { param::ps1, 0.75f } } },
    TypedCase { param::attack1, "-inf", 1.5f, { { param::attack1, 1.5f } } },
    TypedCase { param::arprate, "1/64", 4.0f, { { param::arprate, 4.0f } } },
    TypedCase { param::arprate, "3", 4.0f, { { param::arprate, 4.0f } } },        // no note value of a division
    TypedCase { param::arprate, "0.5", 4.0f, { { param::arprate, 4.0f } } },
    TypedCase { param::arprate, "2,5", 4.0f, { { param::arprate, 4.0f } } },
    TypedCase { param::arprate, "64", 4.0f, { { param::arprate, 4.0f } } },
    TypedCase { param::arprate, "8X", 4.0f, { { param::arprate, 4.0f } } },
    TypedCase { param::arprate, "-8", 4.0f, { { param::arprate, 4.0f } } },
    TypedCase { param::arprate, "1e309", 4.0f, { { param::arprate, 4.0f } } },
    TypedCase { param::arprate, "-1e9", 4.0f, { { param::arprate, 4.0f } } },
    TypedCase { param::delay, "0.5", 0.3f, { { param::fxsync, 1.0f }, { param::delay, 0.3f } } },
    TypedCase { param::delay, "3", 0.3f, { { param::fxsync, 1.0f }, { param::delay, 0.3f } } },
    TypedCase { param::arpmode, "chord", 2.0f, { { param::arpmode, 2.0f } } },   // a name only the panel shows
    TypedCase { param::qt1, "2 xP", 0.7f, { { param::qt1, 0.7f } } },             // "ST" mode
    TypedCase { param::delay, "1/8", 0.3f, { { param::delay, 0.3f } } },           // not synced
    TypedCase { param::mod, "NaN", 0.4f, { { param::mod, 0.4f } } },
    TypedCase { param::gliderate, ".", 300.0f, { { param::gliderate, 300.0f } } },
    TypedCase { param::volume2, "-", -10.0f, { { param::volume2, -10.0f } } }));

// Every text every parameter shows, at many values across its range (and every step of a
// stepped one), reads back as a value that shows the same text: in each tracking mode of
// "Pitch", with "fx sync" off and on for "delay", at two sample rates for "Time".
struct RoundTripCase
{
    const char* name;
    double sampleRate;
    float pitchTrack;
    float fxSync;
};

std::ostream& operator<< (std::ostream& out, const RoundTripCase& c) { return out << c.name; }

class EveryText : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P (EveryText, ReadsBackToItself)
{
    const auto& c = GetParam();
    nemora::test::ProcessorHarness harness (c.sampleRate);
    harness.setParameter (param::md1, c.pitchTrack);
    harness.setParameter (param::fxsync, c.fxSync);
    auto& processor = harness.processor();
    constexpr int positions = 2001; // every step of the parameters with up to 2000 steps

    for (int index = 0; index < numParameters; ++index)
    {
        auto& parameter = processor.getParameterObject (index);

        for (int k = 0; k < positions; ++k)
        {
            const auto v = (float) k / (float) (positions - 1);
            const auto shown = parameter.getText (v, 1024);
            const auto readBack = parameter.getText (parameter.getValueForText (shown), 1024);

            if (readBack != shown)
                ADD_FAILURE() << parameterTable[index].id << " at " << v << ": \"" << shown << "\" reads back as \"" << readBack << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, EveryText, ::testing::Values (
    RoundTripCase { "Semitones44k", 44100.0, 1.0f, 0.0f },
    RoundTripCase { "HertzSynced48k", 48000.0, 0.0f, 1.0f },
    RoundTripCase { "Ratios96k", 96000.0, 2.0f, 0.0f }),
    nemora::test::CaseName {});

// Every step of every parameter with a stepped text: what it shows reads back to what it shows.
TEST (TypedText, EveryShownTextReadsBackToItself)
{
    nemora::test::ProcessorHarness harness;
    auto& processor = harness.processor();

    for (int index = 0; index < numParameters; ++index)
    {
        auto& parameter = processor.getParameterObject (index);
        const auto& range = parameter.getNormalisableRange();
        const int steps = range.interval > 0.0f ? juce::roundToInt ((range.end - range.start) / range.interval) : 0;

        for (int step = 0; steps > 0 && steps <= 4096 && step <= steps; ++step)
        {
            const auto value = range.start + (float) step * range.interval;
            const auto shown = parameter.getText (parameter.convertTo0to1 (value), 1024);
            const auto readBack = parameter.getText (parameter.getValueForText (shown), 1024);
            EXPECT_EQ (readBack, shown) << parameterTable[index].id << " at " << value;
        }
    }
}

// A host's answer is always a normalised value, whatever is typed.
TEST (TypedText, EveryAnswerIsANormalisedValue)
{
    nemora::test::ProcessorHarness harness;
    const char* texts[] = { "", " ", "abc", "nan", "-nan", "inf", "-inf", "1e999", "-1e999", "1e-999", "1e38", "-1e38",
                            "0x10", "--1", "1,2,3", "1.2.3", "\xe2\x88\x92" "5", "5e", "e5" };

    for (int index = 0; index < numParameters; ++index)
    {
        auto& parameter = harness.processor().getParameterObject (index);

        for (auto* text : texts)
        {
            const auto read = parameter.getValueForText (juce::CharPointer_UTF8 (text));
            EXPECT_TRUE (std::isfinite (read) && read >= 0.0f && read <= 1.0f) << parameterTable[index].id << " \"" << text << "\": " << read;
        }
    }
}
} // namespace
