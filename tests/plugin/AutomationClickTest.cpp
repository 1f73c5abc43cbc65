// Automated moves of the parameters that change the level, and the switches, make no click:
// each parameter jumps from its minimum to its maximum (and back) while a chord or a low note
// holds, and the "ratio" - the largest sample-to-sample step within 60 ms of the move against
// the largest step of the steady sound in the 400 ms before it and from 250 ms to 1 s after it
// (each more than a cycle of the LFO that the depths move) - stays at or below 2, at every
// block size and rate.
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

namespace
{
using nemora::test::largestStep;
using nemora::test::ProcessorHarness;
using nemora::test::TimedMidi;

struct Move
{
    const char* name;
    int parameter;                                  // -1: the host's bypass
    float lowest, highest;
    std::vector<std::pair<int, float>> setting;     // what the sound needs for the move to matter
};

// The LFO at sinus and 3.2 Hz, so that the steady sound after the move holds its whole swing.
const std::vector<std::pair<int, float>> lfoOn { { param::lfowave, 0.25f }, { param::lforate, 0.75f } };
const std::vector<std::pair<int, float>> effectOn { { param::fxon, 1.0f }, { param::mix, 0.5f }, { param::regen, 0.5f } };

const Move moves[] = {
    { "NF_On", param::nfon, 0.0f, 1.0f, { { param::nfhertz, 200.0f } } },
    { "Voices", param::numvoices, 1.0f, 25.0f, {} },
    { "S", param::sustain1, 0.0f, 1.0f, { { param::decay1, 0.2f } } },
    { "mix", param::mix, 0.0f, 1.0f, { { param::fxon, 1.0f }, { param::regen, 0.5f }, { param::delay, 0.5f } } },
    { "2B_Filter", param::bpfilter1, 0.0f, 1.0f, {} },
    { "gain_depth", param::lfovolume, 0.0f, 1.0f, lfoOn },
    { "fx_on", param::fxon, 0.0f, 1.0f, { { param::mix, 0.5f }, { param::regen, 0.5f }, { param::delay, 0.5f } } },
    { "shim", param::shimmer, 0.0f, 1.0f, effectOn },
    { "depth_2", param::lfoquantize, 0.0f, 1.0f, lfoOn },
    { "mod", param::mod, 0.0f, 1.0f, effectOn },
    { "Gain", param::volume1, 0.0f, 1.0f, {} },
    { "main_out", param::volume2, -24.0f, 6.0f, {} },
    { "bypass", -1, 0.0f, 1.0f, {} },
};

const std::vector<int> chord { 48, 52, 55, 60, 64, 67 }, lowNote { 36 };

/** Renders the held notes with the move at 0.5 s and returns its ratio. */
float ratioOfMove (const Move& move, double rate, int blockSize, const std::vector<int>& notes, bool up)
{
    ProcessorHarness h (rate, blockSize);

    for (const auto& [index, value] : move.setting)
        h.setParameter (index, value);

    const float from = up ? move.lowest : move.highest, to = up ? move.highest : move.lowest;
    const bool bypass = move.parameter < 0;

    if (! bypass)
        h.setParameter (move.parameter, from);

    const auto ms = [rate] (double t) { return (int) (t * 0.001 * rate); };
    const int changeAt = (ms (500) / blockSize) * blockSize, total = changeAt + ms (1000);

    juce::AudioBuffer<float> out (2, total), block (2, blockSize);
    juce::MidiBuffer midi;
    bool bypassed = bypass && from > 0.5f;

    for (int done = 0; done < total; done += blockSize)
    {
        const int n = juce::jmin (blockSize, total - done);
        block.setSize (2, n, false, false, true);
        midi.clear();

        if (done == 0)
            for (auto note : notes)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        if (done == changeAt)
        {
            if (bypass)
                bypassed = to > 0.5f;
            else
                h.setParameter (move.parameter, to);
        }

        if (bypassed)
            h.processor().processBlockBypassed (block, midi);
        else
            h.renderBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            out.copyFrom (channel, done, block, channel, 0, n);
    }

    const float near = largestStep (out, changeAt - 1, changeAt + ms (60));
    const float steady = juce::jmax (largestStep (out, changeAt - ms (400), changeAt),
                                     largestStep (out, changeAt + ms (250), total));
    return steady > 0.0f ? near / steady : (near > 0.0f ? 1.0e9f : 1.0f);
}

using ClickCase = std::tuple<int, double, int>; // move, rate, block size

class AutomatedMoves : public ::testing::TestWithParam<ClickCase> {};

TEST_P (AutomatedMoves, StepNoMoreThanTwiceTheSteadySound)
{
    const auto [moveIndex, rate, blockSize] = GetParam();
    const auto& move = moves[moveIndex];

    for (const auto* notes : { &chord, &lowNote })
        for (const bool up : { true, false })
            EXPECT_LE (ratioOfMove (move, rate, blockSize, *notes, up), 2.0f)
                << (notes == &chord ? "chord" : "low note") << (up ? ", up" : ", down");
}

std::string clickCaseName (const ::testing::TestParamInfo<ClickCase>& info)
{
    const auto& [moveIndex, rate, blockSize] = info.param;
    return std::string (moves[moveIndex].name) + "_" + std::to_string ((int) rate) + "Hz_block" + std::to_string (blockSize);
}

INSTANTIATE_TEST_SUITE_P (Table, AutomatedMoves,
                          ::testing::Combine (::testing::Range (0, (int) std::size (moves)),
                                              ::testing::Values (44100.0, 96000.0), ::testing::Values (32, 512)),
                          clickCaseName);
} // namespace
