#include "common/CaseName.h"
#include "common/SignalMeasures.h"
#include "common/SynthRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

namespace
{
using nemora::test::SynthRig;

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

//==============================================================================
struct FilterCase
{
    float bandFilter;
    double loFactor, hiFactor;
};

void PrintTo (const FilterCase& c, std::ostream* os) { *os << "type" << (int) (4 * c.bandFilter); }

class BandFilters : public ::testing::TestWithParam<FilterCase> {};

// With "env Filter" at 0 the two filters sit at fixed intervals around the sounding pitch.
TEST_P (BandFilters, CentreOnTheirIntervalsOfThePitch)
{
    SynthRig rig (4, 4, false);
    rig.parameters.bandFilter = GetParam().bandFilter;
    rig.parameters.envFilter = 0.0f;
    rig.parameters.reso = 1.0f;
    rig.render (2048, { { 0, on (57) } });

    auto& voice = rig.voice (0);
    const double f = voice.getOscillator().currentFrequency;
    EXPECT_NEAR (f, 220.0, 0.01);
    EXPECT_NEAR (voice.getFilterFrequency (0), GetParam().loFactor * f, 1e-3 * f);
    EXPECT_NEAR (voice.getFilterFrequency (1), GetParam().hiFactor * f, 1e-3 * f);
    EXPECT_NEAR (voice.getFilterResonance(), 10.0 * 0.70710677, 1e-5);
}

INSTANTIATE_TEST_SUITE_P (Types, BandFilters,
                          ::testing::Values (FilterCase { 0.25f, std::pow (2.0, -5.0 / 12), 2.0 },
                                             FilterCase { 0.5f, std::pow (2.0, -5.0 / 12), std::pow (2.0, 5.0 / 12) },
                                             FilterCase { 0.75f, std::pow (2.0, -7.0 / 12), std::pow (2.0, 7.0 / 12) },
                                             FilterCase { 1.0f, 0.5, 2.0 }));

TEST (BandFilters, StayBetween20HzAndBelowNyquist)
{
    for (const auto& [note, shift] : { std::pair { 127, 24.0f }, std::pair { 0, -24.0f } })
    {
        SynthRig rig (4, 4, false);
        rig.parameters.bandFilter = 1.0f;
        rig.parameters.shift = shift;
        const auto out = rig.render (8192, { { 0, on (note) } });

        EXPECT_LE (rig.voice (0).getFilterFrequency (1), 22040.0f);
        EXPECT_TRUE (nemora::test::allFiniteAndNormal (out));
    }
}

// While a note sounds, the gain compensation fades from 1 to 2 with the filters' share (441
// samples at 44.1 kHz) rather than doubling the dry sound at once: the first samples of the
// fade stay at the level before it.
TEST (BandFilters, SwitchingOnFadesInOverTenMilliseconds)
{
    SynthRig rig (4, 4, false);
    rig.parameters.sustain = 1.0f;
    rig.render (8192, { { 0, on (60) } });
    const auto before = rig.render (2048);

    rig.parameters.bandFilter = 1.0f;
    const auto fade = rig.render (2048);

    EXPECT_LT (nemora::test::peak (fade, 0, 64), 1.1f * nemora::test::peak (before, 0, 2048));
}

//==============================================================================
TEST (VoiceGain, KeyGainCurve)
{
    SynthRig rig (4, 4, false);
    rig.parameters.keyNum = 96.0f;
    rig.parameters.gainAtKey = 1.0f;
    rig.render (64, { { 0, on (60) } });

    auto& voice = rig.voice (0);
    EXPECT_FLOAT_EQ (voice.getKeyGain (0), 1.0f);
    EXPECT_NEAR (voice.getKeyGain (69), 0.457f, 1e-3f);
    EXPECT_EQ (voice.getKeyGain (127), 0.0f);

    rig.parameters.keyNum = 48.0f;
    rig.parameters.gainAtKey = 0.5f;
    rig.render (64);
    EXPECT_NEAR (voice.getKeyGain (12), (1.0f - 12.0f / 127.0f) * 0.75f, 1e-6f);
    EXPECT_NEAR (voice.getKeyGain (60), (1.0f - 60.0f / 127.0f) * 0.5f, 1e-6f);
}

struct VelocityCase
{
    float velo;
    int velocity;
    float expectedFactor;
};

void PrintTo (const VelocityCase& c, std::ostream* os) { *os << "velo" << c.velo << "_vel" << c.velocity; }

class VelocityGain : public ::testing::TestWithParam<VelocityCase> {};

TEST_P (VelocityGain, FollowsTheVelocityCurve)
{
    SynthRig rig (4, 4, false);
    rig.parameters.velo = GetParam().velo;
    rig.render (64, { { 0, on (60, GetParam().velocity) } });

    auto& voice = rig.voice (0);
    EXPECT_NEAR (voice.getVelocityGain() / voice.getKeyGain (60), GetParam().expectedFactor, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P (Table, VelocityGain,
                          ::testing::Values (VelocityCase { 1.0f, 64, 0.25f }, VelocityCase { 1.0f, 96, 0.5685f }, VelocityCase { 1.0f, 127, 1.0f },
                                             VelocityCase { 0.0f, 1, 1.0f }, VelocityCase { 0.0f, 127, 1.0f }));

//==============================================================================
// "Sat" takes effect only where the signal falls through zero.
TEST (Saturator, SwitchesAtAFallingZeroCrossing)
{
    SynthRig rig (4, 4, false, 44100.0, 1);
    rig.parameters.sustain = 1.0f;
    rig.render (4096, { { 0, on (36) } });

    // Wait until the output is positive, then switch "Sat" on.
    float previous = rig.render (1).getSample (0, 0);

    while (previous <= 0.0f)
        previous = rig.render (1).getSample (0, 0);

    rig.parameters.sat = 1.0f;
    bool crossedDown = false;

    for (int i = 0; i < 4096 && ! rig.voice (0).isSaturatorActive(); ++i)
    {
        const float x = rig.render (1).getSample (0, 0);

        if (rig.voice (0).isSaturatorActive())
            crossedDown = previous > 0.0f && x <= 0.0f;

        previous = x;
    }

    EXPECT_TRUE (rig.voice (0).isSaturatorActive());
    EXPECT_TRUE (crossedDown);
}

TEST (DcBlocker, RemovesTheOffsetOfAnAsymmetricGate)
{
    SynthRig rig (4, 4, false);
    rig.parameters.modMix = 1.0f; // the gate only: a pulse wave with a DC share
    rig.parameters.width = 0.9f;
    rig.parameters.sustain = 1.0f;
    const auto out = rig.render (44100, { { 0, on (45) } });

    double sum = 0.0;

    for (int i = 22050; i < 44100; ++i)
        sum += out.getSample (0, i);

    EXPECT_LT (std::abs (sum / 22050.0), 0.01 * nemora::test::rms (out, 0, 22050, 22050));
}

//==============================================================================
// A new "Gain" reaches a sounding voice as a linear glide over 20 ms (882 samples at 44.1 kHz),
// from the value reached, in blocks of any size. Between the gain and the output there is
// only the DC blocker, y[n] = c y[n-1] + x[n] - x[n-1] (no filters, no saturator here): the
// render at the old gain, run back through it, gives what the gain scaled.
TEST (VoiceGain, GlidesOverTwentyMilliseconds)
{
    constexpr int blockSize = 64, changeAt = 64 * blockSize, glideSamples = 882;
    constexpr double from = 1.0, to = 0.4;
    const std::vector<std::pair<int, juce::MidiMessage>> events { { 0, on (48) }, { 100, on (55, 70) } };

    SynthRig steady (8, 4, false, 44100.0, blockSize), moved (8, 4, false, 44100.0, blockSize);
    steady.parameters.gain = moved.parameters.gain = (float) from;
    moved.beforeBlock = [&moved] (int position)
    {
        if (position == changeAt)
            moved.parameters.gain = (float) to;
    };

    const auto a = steady.render (changeAt + 2048, events);
    const auto b = moved.render (changeAt + 2048, events);
    const double c = 1.0f - 250.0f / 44100.0f;
    const double tolerance = 1e-5 * nemora::test::peak (a);
    double input = 0.0, output = 0.0, scaledInput = 0.0, scaledOutput = 0.0;

    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double y = a.getSample (0, i);
        const double x = input + y - c * output;
        input = x;
        output = y;

        const double share = std::clamp ((i - changeAt + 1) / (double) glideSamples, 0.0, 1.0);
        const double xs = x * (from + (to - from) * share) / from;
        scaledOutput = c * scaledOutput + xs - scaledInput;
        scaledInput = xs;

        if (i < changeAt)
            ASSERT_EQ (b.getSample (0, i), a.getSample (0, i)) << "unchanged gain, sample " << i;
        else
            ASSERT_NEAR (b.getSample (0, i), scaledOutput, tolerance) << "sample " << i;
    }
}

//==============================================================================
TEST (VoiceEnd, IdleEnvelopeEndsTheVoiceInExactSilence)
{
    SynthRig rig (4, 4, false);
    rig.parameters.release = 0.05f;
    const auto out = rig.render (44100, { { 0, on (60) }, { 4410, off (60) } });

    EXPECT_EQ (rig.numActiveVoices(), 0);
    const int lastSound = [&]
    {
        for (int i = out.getNumSamples() - 1; i >= 0; --i)
            if (out.getSample (0, i) != 0.0f)
                return i;
        return -1;
    }();

    EXPECT_GT (lastSound, 4410);
    EXPECT_LT (lastSound, 4410 + (int) (0.05 * 44100 * 4.5));
    EXPECT_EQ (nemora::test::peak (out, lastSound + 1), 0.0f);
}

TEST (VoiceEnd, StolenVoiceReleasesInFourMilliseconds)
{
    SynthRig rig (4, 1, false);
    rig.parameters.release = 8.0f;
    rig.parameters.sustain = 1.0f;
    rig.render (4410, { { 0, on (60) } });
    rig.render (2, { { 4410, on (64) } }); // the limit of 1 steals the first voice

    auto& first = rig.voice (0);
    ASSERT_TRUE (first.stolen);
    rig.render (512 * 3);                   // blocks pushed while it sounds keep 4 ms
    rig.render (512);
    EXPECT_FALSE (first.isActive());
}

//==============================================================================
TEST (Mono, LegatoRetriggerKeepsTheOscillatorRunning)
{
    SynthRig rig (4, 1, true);
    rig.parameters.time = 0.3f; // a sweep long enough to see that it is not restarted
    rig.render (2048, { { 0, on (60) } });
    const float position = rig.voice (0).getOscillator().sweepPosition;

    rig.render (64, { { 2048, on (62) } });
    EXPECT_GT (rig.voice (0).getOscillator().sweepPosition, position);
    EXPECT_EQ (rig.voice (0).getEnvelope().state, VoiceEnvelope::attackState);
    EXPECT_EQ (rig.voice (0).getCurrentNote(), 62.0f);
}

struct GlideCase
{
    int interval;
    double expectedShareAfterStart; // of the way in octaves covered right after the retrigger
};

void PrintTo (const GlideCase& c, std::ostream* os) { *os << "interval" << c.interval; }

class MonoGlide : public ::testing::TestWithParam<GlideCase> {};

// A glide over less than six semitones starts (interval / 6) of the ramp late; from six
// semitones on the pitch jumps.
TEST_P (MonoGlide, SkipsTheRampInProportionToTheInterval)
{
    SynthRig rig (4, 1, true);
    rig.parameters.glide = 100.0f; // 4410 samples
    rig.render (4096, { { 0, on (60) } });

    const int interval = GetParam().interval;
    rig.render (1, { { 4096, on (60 + interval) } });

    const double from = 440.0 * std::pow (2.0, (60 - 69) / 12.0);
    const double to = from * std::pow (2.0, interval / 12.0);
    const double covered = std::log (rig.voice (0).getGlidedFrequency() / from) / std::log (to / from);
    EXPECT_NEAR (covered, GetParam().expectedShareAfterStart, 2e-3);

    // And the rest of the ramp takes the remaining samples.
    const int remaining = (int) std::lround (4410.0 * (1.0 - std::min (1.0, interval / 6.0)));
    if (remaining > 20)
    {
        rig.render (remaining - 20);
        EXPECT_LT (rig.voice (0).getGlidedFrequency(), to * 0.9999);
    }

    rig.render (24);
    EXPECT_NEAR (rig.voice (0).getGlidedFrequency(), to, to * 1e-5);
}

INSTANTIATE_TEST_SUITE_P (Table, MonoGlide,
                          ::testing::Values (GlideCase { 1, 1.0 / 6.0 + 1.0 / 4410 }, GlideCase { 3, 0.5 + 1.0 / 4410 },
                                             GlideCase { 6, 1.0 }, GlideCase { 12, 1.0 }));

TEST (Mono, FreshStartAfterSilenceDoesNotGlide)
{
    SynthRig rig (4, 1, true);
    rig.parameters.release = 0.01f;
    rig.render (44100, { { 0, on (60) }, { 4410, off (60) } });
    ASSERT_EQ (rig.numActiveVoices(), 0);

    rig.render (1, { { 44100, on (64) } });
    EXPECT_NEAR (rig.voice (0).getGlidedFrequency(), 440.0 * std::pow (2.0, (64 - 69) / 12.0), 1e-3);
}

//==============================================================================
struct SteadyCase
{
    const char* name;
    bool mono;
    std::function<void (VoiceParameters&)> change; // applied halfway through
};

void PrintTo (const SteadyCase& c, std::ostream* os) { *os << c.name; }

class SteadyRuns : public ::testing::TestWithParam<SteadyCase> {};

// A steady run of samples skips the work whose results it already holds; it must render what
// the full path renders, sample for sample.
TEST_P (SteadyRuns, RenderWhatTheFullPathRenders)
{
    const auto& c = GetParam();
    std::vector<std::pair<int, juce::MidiMessage>> events {
        { 0, on (48, 90) }, { 700, on (55, 60) }, { 9000, on (60, 127) }, { 20000, off (55) },
        { 26000, juce::MidiMessage::pitchWheel (1, 12000) }, { 30000, off (48) }, { 33000, on (67) },
        { 40000, off (60) }, { 47000, off (67) },
    };

    std::vector<juce::AudioBuffer<float>> renders;

    for (const bool skip : { true, false })
    {
        SynthRig rig (8, 4, c.mono);

        for (int i = 0; i < 8; ++i)
            rig.voice (i).skipUnchangedWork = skip;

        rig.beforeBlock = [&rig, &c] (int position)
        {
            if (position == 24576)
                c.change (rig.parameters);
        };

        renders.push_back (rig.render (60000, events));
    }

    for (int i = 0; i < 60000; ++i)
        ASSERT_EQ (renders[0].getSample (0, i), renders[1].getSample (0, i)) << i;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SteadyRuns,
    ::testing::Values (
        SteadyCase { "default_poly", false, [] (VoiceParameters&) {} },
        SteadyCase { "default_mono", true, [] (VoiceParameters&) {} },
        SteadyCase { "filter_switched_on", false, [] (VoiceParameters& p) { p.bandFilter = 0.5f; } },
        SteadyCase { "filter_switched_off", false, [] (VoiceParameters& p) { p.bandFilter = 0.0f; p.width = 0.8f; } },
        SteadyCase { "lfo_depths_up", false, [] (VoiceParameters& p) { p.lfoWave = 0.25f; p.lfoDepth2 = 0.5f; p.lfoGainDepth = 0.3f; } },
        SteadyCase { "lfo_on_without_depth", false, [] (VoiceParameters& p) { p.lfoWave = 0.5f; p.send2Width = 1.0f; } },
        SteadyCase { "env_har_and_velo_har", false, [] (VoiceParameters& p) { p.envHar = -0.5f; p.veloHar = 1.0f; } },
        SteadyCase { "sweep_and_mode0", false, [] (VoiceParameters& p) { p.time = 0.2f; p.start = 0.8f; p.pitchTrack = 0.0f; p.modMix = 0.4f; } },
        // A sweep whose end lies apart from its start ends inside a block: the sample after
        // its last step takes the end's own ratio, which moves the pitch once more.
        SteadyCase { "sweep_ends_inside_a_block", false, [] (VoiceParameters& p) { p.time = 0.35f; p.start = 1.0f; p.end = 0.33333334f; p.pitchTrack = 1.0f; } }),
    nemora::test::CaseName());

//==============================================================================
struct LfoPitchCase
{
    const char* name;
    int blockSize;
    std::function<void (VoiceParameters&)> set;
};

void PrintTo (const LfoPitchCase& c, std::ostream* os) { *os << c.name; }

class LfoPitch : public ::testing::TestWithParam<LfoPitchCase> {};

double largestState (const QuadratureSine& sine) { return std::max (std::abs (sine.cosState), std::abs (sine.sinState)); }

// The LFO moves the sweep end (pitch depth) or the gate pitch (depth 2 sent to the pitch) at
// every sample, across block boundaries too. The coupled-form sines keep their amplitude only
// while their increment moves smoothly: a jump there and back at every block start pumped them
// up until the output ran to infinity. At a constant increment of at most a quarter turn a
// sine started at (1, 0) stays within 1 / sqrt (1 - (pi / 4)^2) = 1.62.
TEST_P (LfoPitch, KeepsBothSinesAtTheirAmplitude)
{
    const auto& c = GetParam();
    SynthRig rig (4, 4, false, 44100.0, c.blockSize);
    rig.parameters.sustain = 1.0f;
    rig.parameters.lfoWave = 0.25f;
    c.set (rig.parameters);
    rig.render (c.blockSize, { { 0, on (81) } });

    const auto& oscillator = rig.voice (0).getOscillator();
    double largest = 0.0;

    for (int done = 0; done < 10 * 44100; done += c.blockSize)
    {
        ASSERT_TRUE (nemora::test::allFiniteAndNormal (rig.render (c.blockSize))) << done;
        largest = std::max ({ largest, largestState (oscillator.subA), largestState (oscillator.subB) });
    }

    EXPECT_LT (largest, 1.63);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, LfoPitch,
    ::testing::Values (
        LfoPitchCase { "sweep_end_blocks_32", 32, [] (VoiceParameters& p) { p.pitchTrack = 2.0f; p.pitch = 1.0f; p.start = 1.0f; p.end = 0.837f; p.lfoRate = 0.5f; p.lfoPitchDepth = 1.0f; } },
        LfoPitchCase { "sweep_end_blocks_512", 512, [] (VoiceParameters& p) { p.pitchTrack = 2.0f; p.pitch = 1.0f; p.start = 1.0f; p.end = 0.837f; p.lfoRate = 0.5f; p.lfoPitchDepth = 1.0f; } },
        LfoPitchCase { "gate_pitch_mode0_blocks_512", 512, [] (VoiceParameters& p) { p.pitchTrack = 0.0f; p.pitch = 0.8f; p.lfoRate = 0.7f; p.send2Width = 1.0f; p.lfoDepth2 = 1.0f; } },
        LfoPitchCase { "gate_pitch_mode2_blocks_128", 128, [] (VoiceParameters& p) { p.pitchTrack = 2.0f; p.pitch = 0.5f; p.start = 0.8f; p.end = 0.8f; p.lfoRate = 0.7f; p.send2Width = 1.0f; p.lfoDepth2 = 1.0f; } }),
    nemora::test::CaseName());
} // namespace
