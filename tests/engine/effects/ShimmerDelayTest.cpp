#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "common/TestPlayHead.h"
#include "common/TestSignals.h"
#include "engine/effects/ShimmerDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

using namespace nemora::test;

namespace
{
/** The unit prepared at `rate`, with the fields the block processing would give it for
    "mix", "regen", "shim" and "mod" and the delay set and settled. */
std::unique_ptr<ShimmerDelay> makeEffect (float rate, float mix, float regen, float shim, float modDepth, double delaySeconds)
{
    auto fx = std::make_unique<ShimmerDelay>();
    fx->prepareShimmerDelay (rate);
    fx->mix = mix;
    fx->feedback = regen * 0.9f;
    fx->modDepth = modDepth;
    fx->toneCutoff = (float) (233.0 * std::pow (17.167381974248926, (double) shim));
    fx->shimmerAmount = shim;
    fx->setDelayTime (delaySeconds);
    fx->delayRamp.setCurrentAndTargetValue (fx->delayRamp.getTargetValue());
    return fx;
}

/** Runs the mono input through the unit; returns left and right. */
juce::AudioBuffer<float> run (ShimmerDelay& fx, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> output (2, input.getNumSamples());

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        float left = 0.0f, right = 0.0f;
        fx.processShimmerDelay (input.getSample (0, i), left, right);
        output.setSample (0, i, left);
        output.setSample (1, i, right);
    }

    return output;
}

/** First sample at or after `from` whose magnitude exceeds `threshold`, or -1. */
int firstAbove (const juce::AudioBuffer<float>& buffer, int channel, float threshold, int from)
{
    for (int i = from; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > threshold)
            return i;

    return -1;
}

//==============================================================================
TEST (ShimmerDelay, MixZeroPassesTheInputAndMovesNothing)
{
    auto fx = makeEffect (48000.0f, 0.0f, 1.0f, 1.0f, 0.1f, 0.2);
    const auto input = makeNoise (4800, 0.8f, 1);
    const auto writeBefore = fx->delayLine1->writeIndex;
    const auto shifterWriteBefore = fx->pitchShifter.ringA.writeIndex;

    const auto output = run (*fx, input);

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
        ASSERT_EQ (output.getSample (1, i), input.getSample (0, i)) << i;
    }

    EXPECT_EQ (fx->delayLine1->writeIndex, writeBefore);
    EXPECT_EQ (fx->pitchShifter.ringA.writeIndex, shifterWriteBefore);
}

TEST (ShimmerDelay, MixZeroThroughTheProcessorSoundsLikeTheEffectOff)
{
    ProcessorHarness off (48000.0, 512), onAtZero (48000.0, 512);
    onAtZero.setParameter (param::fxon, 1.0f);
    onAtZero.setParameter (param::regen, 1.0f);
    onAtZero.setParameter (param::shimmer, 1.0f);

    const auto input = makeNoise (9600, 0.5f);
    const auto a = off.processOutputStages (input);
    const auto b = onAtZero.processOutputStages (input);

    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

// With the modulation at rest the first echo of an impulse arrives exactly one delay later
// on the left, and 1.1001 delays later on the right.
TEST (ShimmerDelay, FirstEchoArrivesAtTheDelayLeftAndLongerRight)
{
    const double delaySeconds = 0.1;
    auto fx = makeEffect (48000.0f, 1.0f, 0.0f, 0.0f, 0.0f, delaySeconds);
    const int at = 1000;
    const auto output = run (*fx, makeImpulse (12000, at, 1.0f, 1));

    const double delay = delaySeconds * 48000.0;
    EXPECT_EQ (firstAbove (output, 0, 0.2f, at + 1), at + (int) delay);
    EXPECT_NEAR (firstAbove (output, 1, 0.2f, at + 1), at + delay * 1.1001, 1.5);
}

// "shim" 1 feeds the octave-up copy of the input into the reverb and takes the plain delays
// out: the octave then stands beside the fundamental; at 0 it is a faint trace.
TEST (ShimmerDelay, ShimmerBringsOutTheOctaveAbove)
{
    const double rate = 48000.0, tone = 220.0;
    const auto input = makeSine (96000, rate, tone, 0.5f, 1);

    auto octaveToFundamental = [&] (float shim)
    {
        auto fx = makeEffect ((float) rate, 1.0f, 0.0f, shim, 0.001f, 0.1);
        const auto output = run (*fx, input);
        const auto band = [&] (double hz) { return bandAmplitude (output, 0, rate, hz - 25.0, hz + 25.0, 48000, 48000); };
        return band (2.0 * tone) / band (tone);
    };

    const double atOne = octaveToFundamental (1.0f);
    const double atZero = octaveToFundamental (0.0f);
    EXPECT_GT (atOne, 0.3);
    EXPECT_GT (atOne, 4.0 * atZero);
}

// The two heads are crossfaded, so the octave comes out with sidebands of the crossfade
// rate (9.7 Hz): measure the band around it, and the pitch by its zero crossings.
TEST (PitchShifter, SineComesOutAnOctaveUp)
{
    const double rate = 48000.0, tone = 300.0;
    auto fx = std::make_unique<ShimmerDelay>();
    fx->prepareShimmerDelay ((float) rate);

    const auto input = makeSine (96000, rate, tone, 0.5f, 1);
    juce::AudioBuffer<float> output (1, input.getNumSamples());

    for (int i = 0; i < input.getNumSamples(); ++i)
        output.setSample (0, i, fx->pitchShifter.processPitchShifter (input.getSample (0, i)));

    const int from = 48000, length = 48000;
    EXPECT_NEAR (zeroCrossingFrequency (output, 0, rate, from, length), 2.0 * tone, 0.03 * 2.0 * tone);
    EXPECT_GT (bandAmplitude (output, 0, rate, 2.0 * tone - 25.0, 2.0 * tone + 25.0, from, length), 0.2);
    EXPECT_LT (bandAmplitude (output, 0, rate, tone - 25.0, tone + 25.0, from, length), 0.01);
}

// A read whose position lies before index 0 is the same read as one a thousand samples
// further on in a ring rotated by as much: the position is wrapped before it is split.
TEST (PitchShifter, ReadBeforeTheRingStartWrapsAround)
{
    auto rings = std::make_unique<std::array<PitchShifter::Ring, 2>>();
    auto& [wrapped, plain] = *rings;
    juce::Random random (7);

    for (int i = 0; i < PitchShifter::ringSize; ++i)
    {
        const float value = random.nextFloat() * 2.0f - 1.0f;
        wrapped.data[i] = value;
        plain.data[(i + 1000) & PitchShifter::ringMask] = value;
    }

    wrapped.writeIndex = 2;
    plain.writeIndex = 1002;

    for (const double delay : { 5.3, 2.75, 3.0, 1000.5, 200000.25 })
        EXPECT_EQ (wrapped.read (delay), plain.read (delay)) << "delay " << delay;
}

//==============================================================================
struct EndingCase
{
    const char* name;
    float rate;
    float shim;
};

void PrintTo (const EndingCase& c, std::ostream* os) { *os << c.name; }

class ShimmerDelayEnding : public ::testing::TestWithParam<EndingCase> {};

// After the input stops, the echoes, the shimmer and the reverb die away to exact silence and
// stay there (the block processing runs with denormals flushed, and so does this test).
TEST_P (ShimmerDelayEnding, FallsToExactSilence)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto& c = GetParam();
    auto fx = makeEffect (c.rate, 0.5f, 0.6f, c.shim, 0.05f, 0.05);
    const int second = (int) c.rate;

    auto input = makeNoise (15 * second, 0.5f, 1);
    input.clear (0, second / 3, input.getNumSamples() - second / 3);
    const auto output = run (*fx, input);

    int lastSound = 0;

    for (int i = 0; i < output.getNumSamples(); ++i)
        if (output.getSample (0, i) != 0.0f || output.getSample (1, i) != 0.0f)
            lastSound = i;

    // At this feedback the echoes lose about 10 dB every 0.1 s: they reach the delay lines'
    // flush within six seconds.
    EXPECT_LT (lastSound, second / 3 + 10 * second)
        << "still sounding at " << juce::Decibels::gainToDecibels (std::abs (output.getSample (0, lastSound)), -400.0f) << " dBFS";
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ShimmerDelayEnding,
    ::testing::Values (EndingCase { "echoes_only_44k", 44100.0f, 0.0f },
                       EndingCase { "shimmer_22k", 22050.0f, 1.0f },
                       EndingCase { "shimmer_44k", 44100.0f, 1.0f },
                       EndingCase { "half_shimmer_48k", 48000.0f, 0.5f },
                       EndingCase { "shimmer_96k", 96000.0f, 0.8f },
                       EndingCase { "shimmer_192k", 192000.0f, 0.3f }),
    CaseName());

//==============================================================================
struct RegenCase
{
    const char* name;
    float rate;
    float shim;
    float modDepth;
};

void PrintTo (const RegenCase& c, std::ostream* os) { *os << c.name; }

class ShimmerDelayRegen : public ::testing::TestWithParam<RegenCase> {};

// "regen" at its maximum: the echoes die away and nothing grows.
TEST_P (ShimmerDelayRegen, StaysBoundedAndDecays)
{
    const auto& c = GetParam();
    auto fx = makeEffect (c.rate, 1.0f, 1.0f, c.shim, c.modDepth, 0.05);
    const int second = (int) c.rate;

    auto input = makeNoise (10 * second, 0.5f, 1);
    input.clear (0, second / 2, input.getNumSamples() - second / 2);
    const auto output = run (*fx, input);

    ASSERT_TRUE (allFiniteAndNormal (output));
    EXPECT_LT (peak (output), 3.0f);
    EXPECT_LT (rms (output, 0, 9 * second, second), 0.1f * rms (output, 0, 0, second / 2));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ShimmerDelayRegen,
    ::testing::Values (RegenCase { "plain_48k", 48000.0f, 0.0f, 0.001f },
                       RegenCase { "shimmer_and_mod_48k", 48000.0f, 1.0f, 0.101f },
                       RegenCase { "half_shimmer_22k", 22050.0f, 0.5f, 0.101f },
                       RegenCase { "shimmer_and_mod_96k", 96000.0f, 1.0f, 0.101f }),
    CaseName());

//==============================================================================
enum class TempoSource { internal, host, free };

struct DelayTimeCase
{
    const char* name;
    TempoSource source;
    float delay;              // "delay"
    double internalBpm;
    double hostBpm;
    double expectedSeconds;
};

void PrintTo (const DelayTimeCase& c, std::ostream* os) { *os << c.name; }

/** A processor with the effect on, dry echoes only, and the given tempo source. */
struct SpaceFixture
{
    explicit SpaceFixture (const DelayTimeCase& c)
        : playHead (c.hostBpm, c.source == TempoSource::host)
    {
        harness.processor().setPlayHead (&playHead);
        harness.processor().internalBpm = (float) c.internalBpm;
        harness.setParameter (param::fxon, 1.0f);
        harness.setParameter (param::mix, 1.0f);
        harness.setParameter (param::fxsync, c.source == TempoSource::free ? 0.0f : 1.0f);
        harness.setParameter (param::delay, c.delay);
    }

    ~SpaceFixture() { harness.processor().setPlayHead (nullptr); }

    /** Blocks through the whole processor, so that the transport is read and the delay
        glides to its time. */
    void settle() { harness.render (24000); }

    ProcessorHarness harness { 48000.0, 512 };
    TestPlayHead playHead;
};

class SyncedDelayTime : public ::testing::TestWithParam<DelayTimeCase> {};

TEST_P (SyncedDelayTime, EchoArrivesAtTheTempoDivision)
{
    const auto& c = GetParam();
    SpaceFixture fixture (c);
    fixture.settle();

    EXPECT_FLOAT_EQ (fixture.harness.processor().getShimmerDelay().delayTime.load(), (float) c.expectedSeconds);

    const int at = 100;
    const auto output = fixture.harness.processOutputStages (makeImpulse (at + 40000, at));
    const double expected = at + c.expectedSeconds * 48000.0;

    // The slow random modulation moves the delay by up to 0.34 %.
    EXPECT_NEAR (firstAbove (output, 0, 0.1f, at + 1), expected, 0.004 * c.expectedSeconds * 48000.0 + 2.0);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SyncedDelayTime,
    ::testing::Values (
        // "delay" 1.0 is a quarter, 0.5 a triplet eighth; the other tempo must not matter.
        DelayTimeCase { "internal_120_quarter", TempoSource::internal, 1.0f, 120.0, 90.0, 0.5 },
        DelayTimeCase { "internal_120_triplet_eighth", TempoSource::internal, 0.5f, 120.0, 90.0, 1.0 / 6.0 },
        DelayTimeCase { "host_120_quarter", TempoSource::host, 1.0f, 90.0, 120.0, 0.5 },
        DelayTimeCase { "host_120_triplet_eighth", TempoSource::host, 0.5f, 90.0, 120.0, 1.0 / 6.0 },
        // Free: 0.19 * "delay" + 0.01 seconds.
        DelayTimeCase { "free_at_half", TempoSource::free, 0.5f, 120.0, 90.0, 0.105 }),
    CaseName());

//==============================================================================
const double infinity = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

class UnusableTempo : public ::testing::TestWithParam<DelayTimeCase> {};

// A tempo that cannot divide leaves the last usable one (120 BPM) in force; a usable but
// absurdly slow one is held to the longest delay the lines hold.
TEST_P (UnusableTempo, DelayStaysFiniteAndNothingBreaks)
{
    const auto& c = GetParam();
    SpaceFixture fixture (c);
    fixture.settle();

    const float delayTime = fixture.harness.processor().getShimmerDelay().delayTime.load();
    EXPECT_TRUE (std::isfinite (delayTime));
    EXPECT_NEAR (delayTime, c.expectedSeconds, 1.0e-6);

    const auto output = fixture.harness.processOutputStages (makeNoise (48000, 0.5f));
    EXPECT_TRUE (allFiniteAndNormal (output));
    EXPECT_GT (rms (output, 0), 0.001f);
}

const double longestAt48k = 131071.0 / 48000.0;

INSTANTIATE_TEST_SUITE_P (
    Cases, UnusableTempo,
    ::testing::Values (DelayTimeCase { "internal_zero", TempoSource::internal, 1.0f, 0.0, 120.0, 0.5 },
                       DelayTimeCase { "internal_negative", TempoSource::internal, 1.0f, -60.0, 120.0, 0.5 },
                       DelayTimeCase { "internal_infinite", TempoSource::internal, 1.0f, infinity, 120.0, 0.5 },
                       DelayTimeCase { "internal_nan", TempoSource::internal, 1.0f, notANumber, 120.0, 0.5 },
                       DelayTimeCase { "internal_tiny", TempoSource::internal, 1.0f, 1.0e-30, 120.0, longestAt48k },
                       DelayTimeCase { "host_zero", TempoSource::host, 1.0f, 120.0, 0.0, 0.5 },
                       DelayTimeCase { "host_negative", TempoSource::host, 1.0f, 120.0, -1.0, 0.5 },
                       DelayTimeCase { "host_infinite", TempoSource::host, 1.0f, 120.0, infinity, 0.5 },
                       DelayTimeCase { "host_nan", TempoSource::host, 1.0f, 120.0, notANumber, 0.5 }),
    CaseName());

//==============================================================================
// The release step silences the tail: after it, silence in gives exact silence out of the
// effect, whatever was sounding.
TEST (ShimmerDelay, ReleaseClearsWhatSoundsOn)
{
    ProcessorHarness harness (48000.0, 512);
    harness.setParameter (param::fxon, 1.0f);
    harness.setParameter (param::mix, 0.8f);
    harness.setParameter (param::regen, 0.9f);
    harness.setParameter (param::shimmer, 0.7f);
    harness.processOutputStages (makeNoise (24000, 0.5f));

    auto& fx = harness.processor().getShimmerDelay();
    juce::AudioBuffer<float> silence (1, 48000);
    silence.clear();
    ASSERT_GT (peak (run (fx, silence)), 0.01f);

    harness.processor().releaseResources();
    EXPECT_EQ (peak (run (fx, silence)), 0.0f);
}

//==============================================================================
// Each prepare starts the delays' wobble afresh, whatever was drawn before it, and the two
// lines wobble apart: each modulator draws from its own seed.
TEST (ShimmerDelay, EveryPrepareStartsTheSameWobbleOnEachLineItsOwn)
{
    auto fx = makeEffect (44100.0f, 0.5f, 0.5f, 0.3f, 0.101f, 0.2);
    const auto input = makeNoise (44100, 0.5f);
    const auto first = run (*fx, input);

    fx->prepareShimmerDelay (44100.0f);
    fx->setDelayTime (0.2);
    fx->delayRamp.setCurrentAndTargetValue (fx->delayRamp.getTargetValue());
    const auto again = run (*fx, input);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (again.getSample (channel, i), first.getSample (channel, i)) << "channel " << channel << ", sample " << i;

    // The first tick draws each modulator's first turning points.
    fx->prepareShimmerDelay (44100.0f);
    fx->modLfo1->tickLfo();
    fx->modLfo2->tickLfo();
    EXPECT_NE (fx->modLfo1->getWander().upperTurn, fx->modLfo2->getWander().upperTurn);
    EXPECT_NE (fx->modLfo1->getWander().lowerTurn, fx->modLfo2->getWander().lowerTurn);
}
} // namespace
