// Automated moves of the parameters that change the level, and the switches, make no click:
// each parameter jumps from its minimum to its maximum (and back) while a chord or a low note
// holds, and the "ratio" - the largest sample-to-sample step within 60 ms of the move against
// the largest step of the steady sound in the 400 ms before it and from 250 ms to 1 s after it
// (each more than a cycle of the LFO that the depths move) - stays at or below 2, at every
// block size and rate.
//
// The settings that move the voices' band filters ("shift Hz", "env Filter", "Reso", at every
// filter type) and the space effect's feedback ("regen") jump between their ends while a low
// chord or A3 holds, by host automation and by the mod wheel: the ratio, with the steps taken
// up to 250 ms after the move (the effect's echoes and the filters' glides), stays at or below
// 2 as well.
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace
{
using nemora::test::largestStep;
using nemora::test::ProcessorHarness;
using nemora::test::TimedMidi;

struct Move
{
    std::string name;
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

enum class Mover { host, wheel };

/** Where the ratio looks: the steps from the move until `nearMs` after it against those of the
    400 ms before it and of the steady sound from 250 ms after it until `totalMs` after it. */
struct Windows
{
    double nearMs, totalMs;
};

constexpr Windows levelWindows { 60.0, 1000.0 }, jumpWindows { 250.0, 1250.0 };

/** Renders the held notes with the move at 0.5 s and returns its ratio. */
float ratioOfMove (const Move& move, double rate, int blockSize, const std::vector<int>& notes, bool up,
                   Mover mover = Mover::host, Windows windows = levelWindows)
{
    ProcessorHarness h (rate, blockSize);

    for (const auto& [index, value] : move.setting)
        h.setParameter (index, value);

    const float from = up ? move.lowest : move.highest, to = up ? move.highest : move.lowest;
    const bool bypass = move.parameter < 0;

    if (! bypass)
        h.setParameter (move.parameter, from);

    // The wheel sweeps the whole range of its target: 127 is the top, 0 the bottom.
    if (mover == Mover::wheel)
        h.setParameter (param::mwtarget, (float) move.parameter);

    const auto ms = [rate] (double t) { return (int) (t * 0.001 * rate); };
    const int changeAt = (ms (500) / blockSize) * blockSize, total = changeAt + ms (windows.totalMs);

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
            else if (mover == Mover::wheel)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, up ? 127 : 0), 0);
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

    const float near = largestStep (out, changeAt - 1, changeAt + ms (windows.nearMs));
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
    return moves[moveIndex].name + "_" + std::to_string ((int) rate) + "Hz_block" + std::to_string (blockSize);
}

INSTANTIATE_TEST_SUITE_P (Table, AutomatedMoves,
                          ::testing::Combine (::testing::Range (0, (int) std::size (moves)),
                                              ::testing::Values (44100.0, 96000.0), ::testing::Values (32, 512)),
                          clickCaseName);

//==============================================================================
/** "regen" with the echoes loud and close (10 ms, full mix, full sustain), and the three
    settings of the band filters at each filter type ("Reso" at its top for "shift Hz", at its
    bottom for "env Filter"). */
std::vector<Move> jumps()
{
    std::vector<Move> list { { "regen", param::regen, 0.0f, 1.0f,
                               { { param::fxon, 1.0f }, { param::mix, 1.0f }, { param::delay, 0.0f }, { param::sustain1, 1.0f } } } };

    for (int type = 1; type <= 4; ++type)
    {
        const std::pair<int, float> filterType { param::bpfilter1, 0.25f * (float) type };
        const auto suffix = "_type" + std::to_string (type);
        list.push_back ({ "shift_Hz" + suffix, param::fffilter1, -24.0f, 24.0f, { filterType, { param::qafilter1, 1.0f } } });
        list.push_back ({ "env_Filter" + suffix, param::envfilter1, -1.0f, 1.0f, { filterType, { param::qafilter1, 0.0f } } });
        list.push_back ({ "Reso" + suffix, param::qafilter1, 0.0f, 1.0f, { filterType } });
    }

    return list;
}

const std::vector<Move> jumpTable = jumps();

const std::vector<int> lowChord { 36, 43, 48 }, a3 { 57 };

class SettingJumps : public ::testing::TestWithParam<ClickCase> {};

TEST_P (SettingJumps, StepNoMoreThanTwiceTheSteadySound)
{
    const auto [jumpIndex, rate, blockSize] = GetParam();
    const auto& jump = jumpTable[(size_t) jumpIndex];

    for (const auto mover : { Mover::host, Mover::wheel })
        for (const auto* notes : { &lowChord, &a3 })
            for (const bool up : { true, false })
                EXPECT_LE (ratioOfMove (jump, rate, blockSize, *notes, up, mover, jumpWindows), 2.0f)
                    << (mover == Mover::host ? "host" : "wheel") << ", " << (notes == &a3 ? "A3" : "chord") << (up ? ", up" : ", down");
}

std::string jumpCaseName (const ::testing::TestParamInfo<ClickCase>& info)
{
    const auto& [jumpIndex, rate, blockSize] = info.param;
    return jumpTable[(size_t) jumpIndex].name + "_" + std::to_string ((int) rate) + "Hz_block" + std::to_string (blockSize);
}

INSTANTIATE_TEST_SUITE_P (Table, SettingJumps,
                          ::testing::Combine (::testing::Range (0, (int) jumpTable.size()),
                                              ::testing::Values (44100.0, 96000.0), ::testing::Values (64, 512)),
                          jumpCaseName);
} // namespace
