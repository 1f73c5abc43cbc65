#include "ReferenceOscillator.h"
#include "common/CaseName.h"
#include "common/SignalMeasures.h"
#include "engine/voice/VoiceLaneGroup.h"
#include "engine/voice/VoiceOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using nemora::test::ReferenceOscillator;

namespace
{
struct OscillatorCase
{
    const char* name;
    int mode;
    float pitch, width, modMix, beating;
    bool oversampled;
    float sweepStart, sweepEnd, sweepIncrement;
    float rate, frequency;
    bool noiseOn = false;
    float noiseLevel = 0.1f;
};

void PrintTo (const OscillatorCase& c, std::ostream* os) { *os << c.name; }

/** Applies the same settings to the engine's oscillator and to the oracle. */
void configure (VoiceOscillator& o, ReferenceOscillator& r, const OscillatorCase& c)
{
    o.pitchMode = r.pitchMode = c.mode;
    o.pitch = r.pitch = c.pitch;
    o.widthSquared = r.widthSquared = c.width * c.width;
    o.modMix = r.modMix = c.modMix;
    o.beating = r.beating = c.beating;
    o.oversampled = r.oversampled = c.oversampled;
    o.noiseOn = r.noiseOn = c.noiseOn;
    o.noiseLevel = r.noiseLevel = c.noiseLevel;
    o.sweepStartSemitones = r.sweepStart = c.sweepStart;
    o.sweepEndSemitones = r.sweepEnd = c.sweepEnd;
    o.sweepEndRatio = r.sweepEndRatio = std::pow (2.0f, c.sweepEnd / 12.0f);
    o.sweepIncrement = r.sweepIncrement = c.sweepIncrement;
    o.setOscillatorSampleRate (c.rate);
    r.setSampleRate (c.rate);
    o.resetOscillator();
    r.reset();

    constexpr juce::int64 seed = 0x5eed;
    o.seedNoise (seed);
    r.noise.setSeed (seed);
}

/** Writes a pitch mode into both and tells both, as the voice does. */
void setMode (VoiceOscillator& o, ReferenceOscillator& r, int mode)
{
    o.pitchMode = r.pitchMode = mode;
    o.updateOscillatorMode();
    r.updateMode();
}

/** The frequency at which a sub-oscillator's recurrence turns: 2 asin (k / 2) radians a step. */
double turnsAtHz (const QuadratureSine& sub)
{
    return 2.0 * std::asin (sub.increment / 2.0) / sub.radPerHz;
}

class OscillatorAgainstOracle : public ::testing::TestWithParam<OscillatorCase> {};

// The engine keeps the sines, powers and increments that a step does not change; it must
// render exactly what the plain form of the algorithm renders, also while Width, Mod Mix,
// bend and Beating move, while oversampling is switched, and in pitch modes outside 0 to 2.
TEST_P (OscillatorAgainstOracle, RendersTheSameSamples)
{
    const auto& c = GetParam();
    VoiceOscillator oscillator;
    ReferenceOscillator oracle;
    configure (oscillator, oracle, c);

    for (int i = 0; i < 24000; ++i)
    {
        if (i >= 10000 && i < 16000 && i % 7 == 0) // the voice writes Width every sample, Mod Mix every block
        {
            const float width = 0.5f + 0.5f * std::sin ((float) i * 0.001f);
            oscillator.widthSquared = oracle.widthSquared = width * width;
            oscillator.updateOscillatorMode();
            oracle.updateMode();
        }

        if (i >= 3000 && i < 6000 && i % 64 == 0) // a pitch wheel moved, a value per block
            oscillator.bendRatio = oracle.bendRatio = std::pow (1.0594631f, 2.0f * std::sin ((float) i * 0.002f));

        if (i == 6000)
            oscillator.bendRatio = oracle.bendRatio = 1.0f;

        if (i >= 6500 && i < 9000 && i % 128 == 0) // Beating moved across its range
            oscillator.beating = oracle.beating = 0.005f * std::sin ((float) i * 0.01f);

        if (i == 8000 || i == 13000) // oversampling switched during the run
        {
            oscillator.oversampled = oracle.oversampled = ! oracle.oversampled;
            oscillator.setOscillatorSampleRate (oscillator.baseRate);
            oracle.setSampleRate (oracle.baseRate);
        }

        if (i == 15000)
            oscillator.modMix = oracle.modMix = 1.0f - c.modMix;

        if (i == 17000) // a change of "PitchTrack" with everything else held
            setMode (oscillator, oracle, (c.mode + 1) % 3);

        if (i == 19000) // modes outside 0 to 2 keep the gate where the last mode left it
            setMode (oscillator, oracle, 7);

        if (i == 21000)
            setMode (oscillator, oracle, 3);

        if (i == 22000)
            oscillator.noiseOn = oracle.noiseOn = ! c.noiseOn;

        const float f = c.frequency * (i < 12000 ? 1.0f : 1.5f) * (i >= 20000 ? 0.75f : 1.0f);
        oscillator.updateOscillatorPitch (f);
        oracle.updatePitch (f);
        const float a = oscillator.nextOscillatorSample();
        const float b = oracle.next();
        ASSERT_TRUE (std::isfinite (a)) << "at sample " << i;
        ASSERT_EQ (a, b) << "at sample " << i;
        ASSERT_EQ (oscillator.subA.increment, oracle.subA.increment) << "at sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Settings, OscillatorAgainstOracle,
    ::testing::Values (
        OscillatorCase { "mode1_default", 1, 0.5f, 0.304f, 0.0f, 0.0f, true, 0, 0, 1.0f / 512, 44100, 440 },
        OscillatorCase { "mode1_mixed_plain", 1, 0.8f, 0.7f, 0.4f, 0.003f, false, 12, -5, 1.0f / 3000, 48000, 220 },
        OscillatorCase { "mode0_low_gate", 0, 0.0f, 0.2f, 0.5f, -0.004f, true, 0, 0, 1.0f / 512, 44100, 330 },
        OscillatorCase { "mode0_high_gate", 0, 1.0f, 0.9f, 1.0f, 0.0f, false, -24, 24, 1.0f / 5000, 48000, 110 },
        OscillatorCase { "mode2_ratio7", 2, 1.0f, 0.5f, 0.3f, 0.001f, true, 36, 0, 1.0f / 20000, 96000, 1000 },
        OscillatorCase { "mode2_sixth", 2, 0.09f, 0.0f, 0.0f, 0.0f, false, 0, 7, 1.0f / 512, 8000, 5000 },
        OscillatorCase { "mode1_carrier_above_quarter", 1, 0.5f, 1.0f, 0.0f, 0.0f, false, 0, 0, 1.0f / 512, 44100, 15000 },
        OscillatorCase { "mode0_noise", 0, 0.6f, 0.5f, 0.5f, 0.002f, true, 0, 0, 1.0f / 512, 44100, 220, true, 0.5f },
        OscillatorCase { "mode1_noise_plain", 1, 0.3f, 0.8f, 0.2f, -0.003f, false, 7, 0, 1.0f / 2000, 48000, 440, true, 0.8f },
        OscillatorCase { "mode2_noise", 2, 0.7f, 0.4f, 0.6f, 0.0f, true, 0, -12, 1.0f / 4000, 96000, 330, true, 0.05f },
        OscillatorCase { "mode3", 3, 0.5f, 0.5f, 0.5f, 0.001f, false, 0, 0, 1.0f / 512, 44100, 440 },
        OscillatorCase { "mode7_noise", 7, 0.2f, 0.6f, 0.7f, -0.002f, true, 12, 0, 1.0f / 1000, 48000, 262, true, 0.3f }),
    nemora::test::CaseName());

//==============================================================================
TEST (VoiceOscillator, RaisesLowRatesAndSetsTheSmoothersForOversampling)
{
    VoiceOscillator o;
    o.oversampled = true;
    o.setOscillatorSampleRate (8000.0f);

    EXPECT_EQ (o.baseRate, 16000.0f);
    EXPECT_EQ (o.effectiveRate, 64000.0f);
    EXPECT_EQ (o.subA.rate, 64000.0);
    EXPECT_EQ (o.subB.rate, 64000.0);
    EXPECT_NEAR (o.smoother1.feedback, std::exp (-2.0 * M_PI * 19000.0 / 64000.0), 1e-12);
    EXPECT_NEAR (o.smoother2.gain, 1.0 - std::exp (-2.0 * M_PI * 19000.0 / 64000.0), 1e-12);
    EXPECT_NEAR (o.widthSmoother.feedback, std::exp (-2.0 * M_PI * 20.0 / 16000.0), 1e-12);
}

// A voice below 16 kHz steps the oscillator at the least whole multiple of its rate that
// reaches 16 kHz; the width smoother, stepped once per output sample, keeps its 20 Hz.
TEST (VoiceOscillator, VoiceRateBelowSixteenKilohertzStepsAWholeMultiple)
{
    const struct { float rate; int steps; float stepRate; } cases[] {
        { 8000.0f, 2, 16000.0f }, { 11025.0f, 2, 22050.0f }, { 15999.0f, 2, 31998.0f },
        { 5000.0f, 4, 20000.0f }, { 16000.0f, 1, 16000.0f }, { 44100.0f, 1, 44100.0f } };

    for (const auto& c : cases)
    {
        VoiceOscillator o;
        o.oversampled = false;
        o.setVoiceSampleRate (c.rate);

        EXPECT_EQ (o.getLowRateSteps(), c.steps) << c.rate;
        EXPECT_EQ (o.baseRate, c.stepRate) << c.rate;
        EXPECT_EQ (o.subB.rate, (double) c.stepRate) << c.rate;
        EXPECT_NEAR (o.widthSmoother.feedback, std::exp (-2.0 * M_PI * 20.0 / c.rate), 1e-12) << c.rate;
    }
}

struct ModeCase
{
    int mode;
    float pitch;
    float expectedBase;
};

void PrintTo (const ModeCase& c, std::ostream* os) { *os << "mode" << c.mode << "_pitch" << c.pitch; }

class OscillatorModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P (OscillatorModes, GiveTheBaseFrequencyOfThePitch)
{
    VoiceOscillator o;
    o.pitchMode = GetParam().mode;
    o.pitch = GetParam().pitch;
    o.updateOscillatorMode();
    EXPECT_NEAR (o.baseFrequency, GetParam().expectedBase, GetParam().expectedBase * 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Table, OscillatorModes,
                          ::testing::Values (ModeCase { 0, 0.0f, 10.0f }, ModeCase { 0, 1.0f, 16000.0f },
                                             ModeCase { 1, 0.0f, 0.5f }, ModeCase { 1, 0.5f, 1.0f }, ModeCase { 1, 1.0f, 2.0f },
                                             ModeCase { 2, 1.0f, 7.0f }, ModeCase { 2, 0.09f, 1.0f / 6.0f },
                                             ModeCase { 2, 0.5f, 1.0f }, ModeCase { 2, -0.2f, 1.0f }));

TEST (VoiceOscillator, ModeZeroGateIgnoresTheNoteAndStopsAtAQuarterOfTheRate)
{
    for (const float pitch : { 0.0f, 1.0f })
    {
        VoiceOscillator o;
        o.pitchMode = 0;
        o.pitch = pitch;
        o.beating = 0.0f;
        o.oversampled = false;
        o.setOscillatorSampleRate (48000.0f);

        for (const float note : { 100.0f, 1000.0f })
        {
            o.updateOscillatorPitch (note);
            const double gateHz = turnsAtHz (o.subA);
            EXPECT_NEAR (gateHz, pitch == 0.0f ? 10.0 : 12000.0, 1e-3) << "note " << note;
        }
    }
}

// The increment turns the sine at the frequency asked for, to a thousandth of a cent, from
// the lowest notes up to a quarter of the rate, with and without oversampling.
TEST (VoiceOscillator, IncrementTurnsAtTheFrequencyAskedFor)
{
    for (const bool oversampled : { false, true })
    {
        VoiceOscillator o;
        o.oversampled = oversampled;
        o.setOscillatorSampleRate (44100.0f);
        const double quarter = o.subB.rate * 0.25;

        for (double hz = 20.0; hz <= quarter; hz *= 1.01)
        {
            o.updateOscillatorPitch ((float) hz);
            const double asked = (double) (float) hz;
            EXPECT_NEAR (1200.0 * std::log2 (turnsAtHz (o.subB) / asked), 0.0, 0.001) << asked << " Hz";
        }
    }
}

TEST (VoiceOscillator, CarrierAboveAQuarterOfTheRateIsHeldThere)
{
    VoiceOscillator o;
    o.oversampled = false;
    o.setOscillatorSampleRate (44100.0f);
    o.updateOscillatorPitch (20000.0f);
    EXPECT_NEAR (turnsAtHz (o.subB), 11025.0, 1e-3);
    EXPECT_EQ (o.currentFrequency, 20000.0f);
}

/** Mode 1 at pitch 0.5 (the gate at the note frequency), started on a note. */
VoiceOscillator modeOneOscillator (float widthSquared, float modMix, float frequency)
{
    VoiceOscillator o;
    o.pitchMode = 1;
    o.pitch = 0.5f;
    o.widthSquared = widthSquared;
    o.modMix = modMix;
    o.beating = 0.0f;
    o.setOscillatorSampleRate (44100.0f);
    o.resetOscillator();
    o.updateOscillatorPitch (frequency);
    return o;
}

TEST (VoiceOscillator, ModMixOneGivesTheGateSquareOfModeOne)
{
    auto o = modeOneOscillator (0.25f, 1.0f, 440.0f);

    for (int i = 0; i < 1000; ++i)
    {
        const float w = o.renderOscillatorWave();
        ASSERT_NEAR (std::abs (w), 1.0f, 1e-6f) << i;
    }
}

TEST (VoiceOscillator, ModMixZeroGivesTheHeldCarrierOnly)
{
    auto o = modeOneOscillator (0.0f, 0.0f, 441.0f); // threshold -1: the gate is always open

    // With the gate open the wave is the carrier sine itself.
    for (int i = 1; i <= 200; ++i)
        ASSERT_NEAR (o.renderOscillatorWave(), std::sin (2.0 * M_PI * 441.0 * i / 44100.0), 0.01) << i;
}

TEST (VoiceOscillator, SameSamplesAfterEveryResetWithNoiseOff)
{
    VoiceOscillator o;
    o.pitchMode = 0;
    o.pitch = 0.3f;
    o.widthSquared = 0.4f;
    o.modMix = 0.6f;
    o.beating = 0.002f;
    o.setOscillatorSampleRate (44100.0f);

    std::vector<float> first;

    for (int run = 0; run < 3; ++run)
    {
        o.resetOscillator();
        o.updateOscillatorPitch (300.0f);

        for (int i = 0; i < 4096; ++i)
        {
            const float x = o.nextOscillatorSample();

            if (run == 0)
                first.push_back (x);
            else
                ASSERT_EQ (x, first[(size_t) i]) << "run " << run << " sample " << i;
        }
    }
}

TEST (VoiceOscillator, SweepEndsOnTheEndRatioAndForgetsTheStart)
{
    VoiceOscillator o;
    o.oversampled = false;
    o.setOscillatorSampleRate (44100.0f);
    o.sweepStartSemitones = 12.0f;
    o.sweepEndSemitones = -12.0f;
    o.sweepEndRatio = 0.5f;
    o.sweepIncrement = 0.01f;
    o.resetOscillator();

    o.updateOscillatorPitch (440.0f);
    EXPECT_NEAR (o.currentFrequency, 440.0f * std::pow (2.0f, (0.99f * 12.0f - 0.01f * 12.0f) / 12.0f), 0.01f);

    for (int i = 0; i < 101; ++i)
        o.updateOscillatorPitch (440.0f);

    o.sweepStartSemitones = 24.0f; // too late: the sweep is over
    o.updateOscillatorPitch (440.0f);
    EXPECT_EQ (o.currentFrequency, 220.0f);
}

/** c^2 + s^2 - k c s: what the recurrence keeps for a fixed increment k; 1 after a reset. */
double sineEnergy (const QuadratureSine& sub)
{
    return sub.cosState * sub.cosState + sub.sinState * sub.sinState - sub.increment * sub.cosState * sub.sinState;
}

// Each step of the increment changes the energy that the coupled-form sines keep; a host that
// automates the pitch in steps at every block pumped them up until they overflowed.
TEST (VoiceOscillator, PitchStepsNeverPumpTheSinesOut)
{
    VoiceOscillator o;
    o.pitchMode = 2;
    o.pitch = 1.0f; // the gate at seven times the note, up to a quarter of the rate
    o.oversampled = false;
    o.setOscillatorSampleRate (44100.0f);
    o.resetOscillator();

    juce::Random random (42);
    float frequency = 440.0f;
    double largest = 0.0;

    for (int i = 0; i < 441000; ++i)
    {
        if (i % 7 == 0)
            frequency = 20.0f + 5000.0f * random.nextFloat();

        o.updateOscillatorPitch (frequency);
        ASSERT_TRUE (std::isfinite (o.nextOscillatorSample())) << i;
        largest = std::max ({ largest, sineEnergy (o.subA), sineEnergy (o.subB) });
    }

    EXPECT_LE (largest, 16.0);
}

// In a moving run the sines' state lives in the voice's lane: a pitch change must bring the
// lane's sines back to their level there, and the oscillator must take them back at the end.
TEST (VoiceOscillator, PitchChangeInAMovingRunBoundsTheLanesSines)
{
    VoiceOscillator o;
    o.pitchMode = 2;
    o.pitch = 1.0f;
    o.setOscillatorSampleRate (44100.0f);
    o.resetOscillator();
    o.updateOscillatorPitch (440.0f);

    VoiceLaneGroup g {};
    o.bindLane (g, 1);
    g.cosA[1] = 5.0;
    g.sinA[1] = 0.5;
    g.cosB[1] = -0.25;
    g.sinB[1] = 6.0;

    o.updateOscillatorPitch (880.0f);

    const auto energyOf = [] (double c, double s, double k) { return c * c + s * s - k * c * s; };
    EXPECT_NEAR (energyOf (g.cosA[1], g.sinA[1], o.subA.increment), 1.0, 1e-12);
    EXPECT_NEAR (energyOf (g.cosB[1], g.sinB[1], o.subB.increment), 1.0, 1e-12);

    o.unbindLane();
    EXPECT_EQ (o.subA.cosState, g.cosA[1]);
    EXPECT_EQ (o.subB.sinState, g.sinB[1]);
}

//==============================================================================
/** An oscillator with the gate at the note (Pitch 0.5) and Mod Mix 0, whose wave is the held
    carrier alone, with Width moving from `fromWidth` to `toWidth` through the 20 Hz smoother
    as the voice moves it, at every sample. */
struct WidthMove
{
    int mode;
    float fromWidth, toWidth;
};

std::string nameOf (const ::testing::TestParamInfo<WidthMove>& info)
{
    const auto percent = [] (float x) { return std::to_string ((int) std::lround (100.0f * x)); };
    return "mode" + std::to_string (info.param.mode) + "_width_" + percent (info.param.fromWidth) + "_to_" + percent (info.param.toWidth);
}

class HeldCarrier : public ::testing::TestWithParam<WidthMove> {};

// A low note's holds last milliseconds, while the smoothed Width moves the gate's threshold
// across its range. The held carrier must not jump when a hold ends: from one wave step to the
// next it moves at most by two steps of the sine (the one into the hold and the one out of
// it) plus the threshold's move in one sample. The gate sine is the carrier itself here, so
// a hold begins and ends where the carrier crosses the same level.
TEST_P (HeldCarrier, NeverJumpsWhileWidthMoves)
{
    const auto move = GetParam();
    constexpr float rate = 44100.0f, noteHz = 55.0f;
    VoiceOscillator o;
    o.pitchMode = move.mode;
    o.pitch = 0.5f;
    o.beating = 0.0f;
    o.modMix = 0.0f;
    o.oversampled = false;
    o.setOscillatorSampleRate (rate);

    double width = move.fromWidth * move.fromWidth;
    o.widthSquared = (float) width;
    o.updateOscillatorMode();
    o.resetOscillator();

    const double sineStep = 2.0 * M_PI * noteHz / rate;
    float lastWave = 0.0f, lastThreshold = o.threshold, largest = 0.0f, allowed = 0.0f;

    for (int i = 0; i < 44100; ++i)
    {
        if (i == 22050)
            width = move.toWidth * move.toWidth;

        o.widthSmoother.state = o.widthSmoother.state * o.widthSmoother.feedback + width * o.widthSmoother.gain;
        o.widthSquared = (float) o.widthSmoother.state;
        o.updateOscillatorMode();
        o.updateOscillatorPitch (noteHz);
        const float wave = o.renderOscillatorWave();

        if (i > 100)
        {
            largest = std::max (largest, std::abs (wave - lastWave));
            allowed = std::max (allowed, (float) (2.0 * sineStep) + std::abs (o.threshold - lastThreshold));
        }

        lastWave = wave;
        lastThreshold = o.threshold;
    }

    EXPECT_LE (largest, allowed);
}

INSTANTIATE_TEST_SUITE_P (ThresholdGate, HeldCarrier,
                          ::testing::Values (WidthMove { 1, 0.304f, 1.0f }, WidthMove { 1, 1.0f, 0.304f },
                                             WidthMove { 1, 0.0f, 1.0f }, WidthMove { 1, 1.0f, 0.0f }),
                          nameOf);

// The square gate of modes 0 and 2 opens at the start of its period; while Width falls, its
// high part grows, on a low note by more than a step a sample, and caught up with the counter
// in the middle of a hold: the gate opened there and the held carrier jumped.
TEST (VoiceOscillator, ClosedSquareGateOpensOnlyAtTheStartOfItsPeriod)
{
    constexpr float rate = 44100.0f, noteHz = 27.5f;
    VoiceOscillator o;
    o.pitchMode = 2;
    o.pitch = 0.5f;
    o.beating = 0.0f;
    o.oversampled = false;
    o.setOscillatorSampleRate (rate);
    o.widthSquared = 1.0f;
    o.updateOscillatorMode();
    o.resetOscillator();

    // Width falls from 1 to 0 just after the square has fallen (at 4.5 % of its period of
    // 1604 samples), while the counter is still far below where the high part is heading.
    constexpr int moveAt = 13 * 1604 + 80;
    int openings = 0;

    for (int i = 0; i < 44100; ++i)
    {
        const double width = i < moveAt ? 1.0 : 0.0;
        o.widthSmoother.state = o.widthSmoother.state * o.widthSmoother.feedback + width * o.widthSmoother.gain;
        o.widthSquared = (float) o.widthSmoother.state;
        o.updateOscillatorMode();
        o.updateOscillatorPitch (noteHz);

        const bool wasClosed = o.gateState.closed;
        o.renderOscillatorWave();

        // The counter after a step at the start of a period is below 2.
        if (wasClosed && ! o.gateState.closed)
        {
            ++openings;
            ASSERT_LT (o.gateCounter, 2.0f) << "opened in the middle of a period, at sample " << i;
        }
    }

    EXPECT_GE (openings, 25); // 27 periods
}

TEST (VoiceOscillator, RisingSyncRestartsASubOscillator)
{
    QuadratureSine sub;
    sub.increment = 0.1;

    VoiceOscillator::advanceOscillatorPhase (sub, 0.0);
    VoiceOscillator::advanceOscillatorPhase (sub, 0.0);
    EXPECT_NE (sub.sinState, 0.0);

    VoiceOscillator::advanceOscillatorPhase (sub, 1.0);
    EXPECT_EQ (sub.cosState, 1.0);
    EXPECT_EQ (sub.sinState, 0.0);

    VoiceOscillator::advanceOscillatorPhase (sub, 1.0); // no rise: runs on
    EXPECT_NEAR (sub.sinState, 0.1, 1e-12);
}
} // namespace
