// When the settings act: a host's change acts at the next point of the 512-sample control grid
// whatever the host's blocks ("Voices" with the others), and the mod wheel from its own sample.
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace nemora::test;

namespace
{
constexpr double rate = 44100.0;

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage wheel (int value) { return juce::MidiMessage::controllerEvent (1, 1, value); }

juce::AudioBuffer<float> renderInBlocksOf (int blockSize, int length, const std::vector<TimedMidi>& events,
                                           const std::vector<TimedParameter>& automation = {},
                                           const std::vector<std::pair<int, float>>& setting = {})
{
    ProcessorHarness harness (rate, blockSize);

    for (const auto& [index, value] : setting)
        harness.setParameter (index, value);

    return harness.renderInBlocks (length, events, [blockSize] { return blockSize; }, nullptr, automation);
}

//==============================================================================
// "Voices" is automated together with other settings, off the grid, while a chord holds and
// notes come and go: fewer voices end the notes that no longer fit, more voices take new
// notes, mono glides. Each change reaches the voices at the next grid point, also when the
// host's block starts earlier.
TEST (VoicesAutomation, RendersAtBlocksOf7And64WhatItRendersAt512)
{
    constexpr int length = 30000;
    std::vector<TimedMidi> notes;

    for (int i = 0; i < 8; ++i)
        notes.push_back ({ 100 + 97 * i, on (48 + 3 * i, 70 + 5 * i) });

    for (int i = 0; i < 6; ++i)
        notes.push_back ({ 6100 + 211 * i, on (50 + 5 * i) });

    notes.push_back ({ 15003, on (72) });
    notes.push_back ({ 17001, on (76) });
    notes.push_back ({ 24000, off (72) });
    notes.push_back ({ 24000, off (76) });

    const std::vector<TimedParameter> automation {
        { 3654, param::numvoices, 3.0f },  { 3654, param::hr1, 0.9f },      { 3654, param::volume1, 0.6f },
        { 5900, param::numvoices, 25.0f }, { 5900, param::release1, 0.02f },
        { 11111, param::numvoices, 1.0f }, { 11111, param::gliderate, 80.0f },
        { 19990, param::numvoices, 16.0f }, { 19990, param::hr1, 0.2f },
    };

    const auto reference = renderInBlocksOf (512, length, notes, automation);
    ASSERT_GT (peak (reference), 1.0e-3f) << "the case must sound";

    for (const int blockSize : { 7, 64 })
        EXPECT_EQ (firstDifference (renderInBlocksOf (blockSize, length, notes, automation), reference), -1)
            << "blocks of " << blockSize;
}

//==============================================================================
struct WheelCase
{
    std::string name;
    int target;                                     // the "ModWheel" target
    std::vector<std::pair<int, float>> setting;     // what the sound needs for the move to matter
};

void PrintTo (const WheelCase& c, std::ostream* os) { *os << c.name; }

class ModWheel : public ::testing::TestWithParam<WheelCase> {};

// The wheel moves its target at its own sample: the sound departs from the same render without
// the wheel at that sample (or the next, for a pitch, which each sample takes before its other
// settings), wherever the sample lies against the grid and whatever the host's blocks.
TEST_P (ModWheel, ActsFromItsOwnSample)
{
    const auto& c = GetParam();
    constexpr int length = 6000;
    const std::vector<TimedMidi> chord { { 100, on (55) }, { 100, on (60) }, { 100, on (64) } };
    auto setting = c.setting;
    setting.push_back ({ param::mwtarget, (float) c.target });

    for (const int blockSize : { 7, 64, 512 })
    {
        const auto still = renderInBlocksOf (blockSize, length, chord, {}, setting);
        ASSERT_GT (peak (still), 1.0e-3f) << "the case must sound";

        for (const int at : { 700, 1300, 1900 })
        {
            auto events = chord;
            events.push_back ({ at, wheel (100) });
            const int moved = firstDifference (renderInBlocksOf (blockSize, length, events, {}, setting), still);

            EXPECT_GE (moved, at) << "wheel at " << at << ", blocks of " << blockSize;
            EXPECT_LE (moved, at + 1) << "wheel at " << at << ", blocks of " << blockSize;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Targets, ModWheel,
    ::testing::Values (WheelCase { "Gain", param::volume1, {} },
                       WheelCase { "Mod_Mix", param::pl1, {} },
                       WheelCase { "End", param::pe1, {} },
                       WheelCase { "Start_during_a_long_sweep", param::ps1, { { param::pt1, 0.6f }, { param::ps1, 0.9f } } },
                       WheelCase { "Pitch", param::qt1, { { param::md1, 0.0f }, { param::pl1, 0.5f } } },
                       WheelCase { "A_during_the_attack", param::attack1, { { param::attack1, 0.5f } } },
                       WheelCase { "space_effect_mix", param::mix, { { param::fxon, 1.0f }, { param::mix, 0.2f } } }),
    CaseName());
} // namespace
