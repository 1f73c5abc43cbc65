// When the settings act: a host's change acts at the next point of the 512-sample control grid
// whatever the host's blocks ("Voices" with the others), and the mod wheel from its own sample.
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "engine/voice/SynthVoiceMPE.h"

#include <gtest/gtest.h>

#include <cmath>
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

//==============================================================================
struct GlideCase
{
    std::string name;
    int blockSize;
    int at;             // the sample of the move
    bool byWheel;       // by the mod wheel at its sample, else by the host before its block
};

void PrintTo (const GlideCase& c, std::ostream* os) { *os << c.name; }

class PitchLikeMoves : public ::testing::TestWithParam<GlideCase> {};

/** The voice of the note (the only one sounding). */
const SynthVoiceMPE& soundingVoice (ProcessorHarness& harness)
{
    const auto& synth = harness.processor().getSynth();

    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (synth.getVoice (i)->isActive())
            return *static_cast<const SynthVoiceMPE*> (synth.getVoice (i));

    return *static_cast<const SynthVoiceMPE*> (synth.getVoice (0));
}

// "End" (the carrier's pitch once the sweep is over) and "Pitch" (the gate's frequency in
// pitch mode 0) move from their values to new ones in equal steps over the 512 samples from
// the move, which a host's change makes at the grid point and the wheel at its own sample: A4
// (440 Hz) at "End" 0.5 + d sounds 72 d semitones up, and the gate of "Pitch" p sounds at
// 10 * 1600^p Hz. Each sample's carrier takes the value the sample before it left.
TEST_P (PitchLikeMoves, GlideAcrossTheControlBlockFromTheMove)
{
    const auto& c = GetParam();
    constexpr float endFrom = 0.5f, pitchFrom = 0.5f;
    const float endTo = c.byWheel ? 100.0f / 127.0f : 0.75f;
    const float pitchTo = 0.8f;
    constexpr int glideLength = RarorAvezaAudioProcessor::controlBlockSamples;

    ProcessorHarness harness (rate, c.blockSize);
    harness.setParameter (param::md1, 0.0f);
    harness.setParameter (param::qt1, pitchFrom);
    harness.setParameter (param::pe1, endFrom);

    std::vector<TimedMidi> events { { 0, on (69) } };
    std::vector<TimedParameter> automation;

    if (c.byWheel)
    {
        harness.setParameter (param::mwtarget, (float) param::pe1);
        events.push_back ({ c.at, wheel (100) });
    }
    else
    {
        automation = { { c.at, param::pe1, endTo }, { c.at, param::qt1, pitchTo } };
    }

    // Up to the move, then one sample at a time (the pitch is read after each).
    const int length = c.at + glideLength + 200;
    std::vector<TimedMidi> late;
    harness.renderInBlocks (c.at, events, [&c] { return c.blockSize; }, nullptr, automation);

    for (const auto& e : events)
        if (e.sample >= c.at)
            late.push_back ({ e.sample - c.at, e.message });

    for (const auto& point : automation)
        if (point.sample >= c.at)
            harness.setParameter (point.index, point.value);

    for (int k = 0; c.at + k < length; ++k)
    {
        harness.renderInBlocks (1, k == 0 ? late : std::vector<TimedMidi> {}, [] { return 1; });

        const auto& voice = soundingVoice (harness);
        const double semitones = 12.0 * std::log2 (voice.getOscillator().currentFrequency / 440.0);
        const double expectedSemitones = 72.0 * (endTo - endFrom) * std::min (k, glideLength) / glideLength;
        ASSERT_NEAR (semitones, expectedSemitones, 5.0e-3) << "End, " << k << " samples after the move";

        // Only the host moves "Pitch" (the wheel moves "End").
        const double gatePitch = std::log (voice.getOscillator().baseFrequency / 10.0) / std::log (1600.0);
        const double expectedPitch = c.byWheel ? pitchFrom : pitchFrom + (pitchTo - pitchFrom) * std::min (k + 1, glideLength) / glideLength;
        ASSERT_NEAR (gatePitch, expectedPitch, 1.0e-4) << "Pitch, " << k << " samples after the move";
    }
}

INSTANTIATE_TEST_SUITE_P (Moves, PitchLikeMoves,
                          ::testing::Values (GlideCase { "host_at_a_grid_point_blocks_64", 64, 4096, false },
                                             GlideCase { "host_at_a_grid_point_blocks_512", 512, 4096, false },
                                             GlideCase { "wheel_off_the_grid_blocks_64", 64, 4160, true },
                                             GlideCase { "wheel_off_the_grid_blocks_7", 7, 4200, true }),
                          CaseName());
} // namespace
