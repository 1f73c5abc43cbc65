// Every voice parameter at both ends of its range and the switch combinations that change the
// voice's path, at the host rates a user may pick: finite, normal, and silent once every note
// has ended. (The output is hard-clipped to [-1, 1], so its peak says nothing of the voices.)
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

namespace
{
using nemora::test::ProcessorHarness;

// Each entry is a parameter-table index. It picks the parameter to set, and its id names the case.
// There are 38 entries, each run at both ends and four rates.
const int voiceParameters[] = {
    param::attack1, param::decay1, param::sustain1, param::release1, param::velocity1, param::volume1,
    param::bpfilter1, param::qafilter1, param::crap, param::md1, param::hr1, param::qt1, param::ps1,
    param::pe1, param::pt1, param::lfowave, param::lforate, param::lfoend, param::lfoquantize,
    param::lfomix, param::lfovolume, param::lfoshift, param::squaredenv, param::lfo2quantize,
    param::env2harmonics, param::oversmpld, param::oscfix, param::keyxtrack, param::gainatkey,
    param::velo2harmonics, param::pl1, param::fffilter1, param::envfilter1, param::ss1, param::sv1,
    param::gliderate, param::pbrange, param::numvoices,
};

/** Plays a chord with a pitch bend, releases it, and renders until every voice has ended. */
void playAndCheck (ProcessorHarness& h)
{
    const auto rate = h.getSampleRate();
    // 0.15 s of samples, which is 6615 at 44100 Hz. So the events at 0, 7, 90 and 500 fall inside
    // the held part at every rate tested.
    const auto held = (juce::int64) (0.15 * rate);
    // A loud low note, a soft middle note and a high note, then the pitch wheel at full bend up.
    const auto chord = h.render (held, { { 0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) },
                                         { 7, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 20) },
                                         { 90, juce::MidiMessage::noteOn (1, 108, (juce::uint8) 100) },
                                         { 500, juce::MidiMessage::pitchWheel (1, 16383) } });
    ASSERT_TRUE (nemora::test::allFiniteAndNormal (chord));

    // The three notes are released one sample apart, lowest first.
    h.render (64, { { held, juce::MidiMessage::noteOff (1, 36) }, { held + 1, juce::MidiMessage::noteOff (1, 67) },
                    { held + 2, juce::MidiMessage::noteOff (1, 108) } });

    // The longest release (8 s from full level) ends within about 4 release times.
    const auto limit = (juce::int64) (40.0 * rate);
    // Counts only the tail samples, so the cap is 40 s of audio at any rate, for example 1 920 000
    // samples at 48000 Hz.
    juce::int64 rendered = 0;

    while (h.activeVoices() > 0 && rendered < limit)
    {
        const auto tail = h.render (8192);
        // A fatal assertion here returns from playAndCheck only. Each test calls this helper last,
        // so the test ends with it.
        ASSERT_TRUE (nemora::test::allFiniteAndNormal (tail));
        rendered += 8192;
    }

    // This fails when the loop stopped at the limit with voices still active.
    EXPECT_EQ (h.activeVoices(), 0);
    EXPECT_LT (nemora::test::peak (h.render ((juce::int64) (0.5 * rate))), 1e-3f); // only the output stage's tail
}

//==============================================================================
using EndCase = std::tuple<double, int, bool>; // rate, parameter, maximum

class ParameterEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P (ParameterEnds, StayFiniteAndEndInSilence)
{
    const auto [rate, index, maximum] = GetParam();
    ProcessorHarness h (rate, 512);
    const auto& row = parameterTable[index];
    // Only this one parameter leaves its default. The row's min or max is taken as an unnormalised
    // value.
    h.setParameter (index, (float) (maximum ? row.max : row.min));
    playAndCheck (h);
}

std::string endCaseName (const ::testing::TestParamInfo<EndCase>& testInfo)
{
    const auto& [rate, index, maximum] = testInfo.param;
    // For example, "96000_" followed by the parameter's id and "_min". The rate is truncated to an
    // int.
    return std::to_string ((int) rate) + "_" + parameterTable[index].id + (maximum ? "_max" : "_min");
}

// The cross product gives 4 rates × 38 parameters × 2 ends, which is 304 cases.
INSTANTIATE_TEST_SUITE_P (Rates, ParameterEnds,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                                              ::testing::ValuesIn (voiceParameters), ::testing::Bool()),
                          endCaseName);

//==============================================================================
struct Switches
{
    // Unnormalised values for md1, oversmpld, bpfilter1 and lfowave.
    float pitchTrack, oversampled, bandFilter, lfoWave;
};

using SwitchCase = std::tuple<double, Switches>;

// Found by gtest through argument-dependent lookup, so a failing case prints its switches instead
// of raw bytes.
void PrintTo (const Switches& s, std::ostream* os)
{
    *os << "track" << s.pitchTrack << "_os" << s.oversampled << "_filter" << s.bandFilter << "_lfo" << s.lfoWave;
}

class SwitchCombinations : public ::testing::TestWithParam<SwitchCase> {};

// Every modulation at full depth, resonance up, noise and saturator on.
TEST_P (SwitchCombinations, StayFiniteAndEndInSilence)
{
    const auto [rate, s] = GetParam();
    ProcessorHarness h (rate, 512);
    h.setParameter (param::md1, s.pitchTrack);
    h.setParameter (param::oversmpld, s.oversampled);
    h.setParameter (param::bpfilter1, s.bandFilter);
    h.setParameter (param::lfowave, s.lfoWave);

    // Each of these is set to its table maximum on top of the four switches.
    for (const int full : { param::lforate, param::lfoend, param::lfoquantize, param::lfomix, param::lfovolume,
                            param::lfoshift, param::qafilter1, param::crap, param::ss1, param::sv1, param::env2harmonics,
                            param::velo2harmonics, param::pl1 })
        h.setParameter (full, (float) parameterTable[full].max);

    playAndCheck (h);
}

std::vector<Switches> switchTable()
{
    std::vector<Switches> table;

    // 3 × 2 × 3 × 2 gives 36 combinations, so 144 cases across the four rates.
    for (const float track : { 0.0f, 1.0f, 2.0f })
        for (const float os : { 0.0f, 1.0f })
            for (const float filter : { 0.0f, 0.5f, 1.0f })
                for (const float lfo : { 0.25f, 1.0f })
                    table.push_back ({ track, os, filter, lfo });

    return table;
}

std::string switchCaseName (const ::testing::TestParamInfo<SwitchCase>& testInfo)
{
    const auto& [rate, s] = testInfo.param;
    // bandFilter and lfoWave are scaled by 4, so that 0.25 and 0.5 become distinct integers. For
    // example, filter 0.5 and LFO 0.25 give "_filter2_lfo1".
    return std::to_string ((int) rate) + "_track" + std::to_string ((int) s.pitchTrack) + "_os"
           + std::to_string ((int) s.oversampled) + "_filter" + std::to_string ((int) (4 * s.bandFilter))
           + "_lfo" + std::to_string ((int) (4 * s.lfoWave));
}

INSTANTIATE_TEST_SUITE_P (Rates, SwitchCombinations,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                                              ::testing::ValuesIn (switchTable())),
                          switchCaseName);
} // namespace
