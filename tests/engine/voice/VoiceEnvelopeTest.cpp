/*
 * Tests the voice envelope's timing and shape by driving VoiceEnvelope directly through
 * EnvelopeRun, which fills in its fields as the voice does and recalculates it at block boundaries
 * while ticking. The tables check how long the attack takes for different block sizes, and what
 * share of the distance decay and release cover in their set time for two curve values. The single
 * tests cover a sustain of zero, release ending in exact silence, repeated releases and a
 * retrigger during release. Most tests start the envelope and tick until a state is reached, then
 * compare tick counts or levels with values derived from the settings.
 */
#include "engine/voice/VoiceEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
/** An envelope set up as the voice sets it up, recalculated at every block boundary. */
struct EnvelopeRun
{
    VoiceEnvelope envelope;
    int blockSize;
    // Counts ticks since construction; a recalculation happens whenever this is a multiple of
    // blockSize, so the first tick always recalculates, and a block of 1 << 30 leaves only that
    // first one within any of these runs.
    long long ticks = 0;

    EnvelopeRun (float attack, float decay, float sustain, float release, float curve, int block = 512, float rate = 44100.0f)
        : blockSize (block)
    {
        envelope.sampleRate = rate;
        envelope.rate = rate;
        // Attack and decay get 0.0014 s added, which is why the expected times below use 0.1 +
        // 0.0014 and 2.0014; a sustain under 0.001 becomes exactly 0.
        envelope.attack = attack + 0.0014f;
        envelope.decay = decay + 0.0014f;
        envelope.sustain = sustain < 0.001f ? 0.0f : sustain;
        envelope.release = release;
        envelope.curve = curve;
        envelope.recalculateEnvelope();
    }

    float tick()
    {
        // Recalculating before the tick makes the new aim apply from the first sample of each
        // block.
        if (ticks % blockSize == 0)
            envelope.recalculateEnvelope();

        ++ticks;
        return envelope.tickEnvelope();
    }

    /** Ticks until `done` holds; returns the number of ticks, or -1 after `limit`. */
    template <typename Condition>
    long long tickUntil (Condition done, long long limit = 44100 * 60)
    {
        // Starting at 1 makes the result the number of ticks taken, including the one that met the
        // condition; the default limit is 60 seconds at 44100 Hz.
        for (long long n = 1; n <= limit; ++n)
        {
            tick();

            if (done (envelope))
                return n;
        }

        return -1;
    }
};

struct AttackCase
{
    float attack;
    int blockSize;
    double expectedSeconds;
    double tolerance;
};

void PrintTo (const AttackCase& c, std::ostream* os) { *os << "A" << c.attack << "_block" << c.blockSize; }

class EnvelopeAttack : public ::testing::TestWithParam<AttackCase> {};

// Within one block the attack is a straight line to 1.01; re-aimed at every block boundary it
// approaches 1.01 roughly exponentially and reaches 1 after about ln(101) attack times.
TEST_P (EnvelopeAttack, ReachesFullLevelAfterTheExpectedTime)
{
    const auto& c = GetParam();
    EnvelopeRun run (c.attack, 0.5f, 0.5f, 0.1f, 0.1f, c.blockSize);
    run.envelope.startEnvelope();

    const auto ticks = run.tickUntil ([] (const VoiceEnvelope& e) { return e.state == VoiceEnvelope::decayState; });
    EXPECT_NEAR ((double) ticks / 44100.0, c.expectedSeconds, c.tolerance);
}

// Unbroken line: (0.1 + 0.0014) / 1.01 ≈ 0.1004 s. With 512-sample blocks: ln(101) ≈ 4.615 times
// 2.0014 ≈ 9.24 s, inside 9.2 ± 0.15.
INSTANTIATE_TEST_SUITE_P (Table, EnvelopeAttack,
                          ::testing::Values (AttackCase { 0.1f, 1 << 30, (0.1 + 0.0014) / 1.01, 2e-4 },
                                             AttackCase { 2.0f, 1 << 30, 2.0014 / 1.01, 2e-4 },
                                             AttackCase { 2.0f, 512, 9.2, 0.15 }));

TEST (VoiceEnvelope, AttackIsAStraightLineWithinABlock)
{
    EnvelopeRun run (0.1f, 0.5f, 0.5f, 0.1f, 0.1f, 1 << 30);
    run.envelope.startEnvelope();
    // The first tick rises one step from level 0, so tick i must equal i steps; 3000 ticks stay
    // short of the roughly 4428 the attack takes.
    const float step = run.tick();

    for (int i = 2; i < 3000; ++i)
        ASSERT_NEAR (run.tick(), step * (float) i, 1e-4f) << i;
}

struct CurveCase
{
    bool fastEnv;
    float remainingFraction;
};

void PrintTo (const CurveCase& c, std::ostream* os) { *os << (c.fastEnv ? "fast" : "soft"); }

class EnvelopeCurve : public ::testing::TestWithParam<CurveCase> {};

// After `decay` seconds of decay the distance left to the target is curve / (curve + 1) of
// the distance at its start: 1/11 with the soft curve, 1/1001 with "Fast Env".
TEST_P (EnvelopeCurve, DecayAndReleaseCoverTheirShareInTheirTime)
{
    const float curve = GetParam().fastEnv ? 0.001f : 0.1f;
    EnvelopeRun run (0.001f, 0.5f, 0.2f, 0.5f, curve);
    run.envelope.startEnvelope();
    run.tickUntil ([] (const VoiceEnvelope& e) { return e.state == VoiceEnvelope::decayState; });

    // The test measures distance to a target 1e-4 below the sustain level of 0.2.
    const float decayTarget = 0.2f - 1e-4f;
    const float startDistance = run.envelope.level - decayTarget;
    // lround (0.5014 * 44100) = 22112 ticks, one decay time.
    const int decayTicks = (int) std::lround ((0.5 + 0.0014) * 44100.0);

    for (int i = 0; i < decayTicks && run.envelope.state == VoiceEnvelope::decayState; ++i)
        run.tick();

    const float fraction = GetParam().remainingFraction;
    EXPECT_EQ (run.envelope.state, VoiceEnvelope::decayState);
    EXPECT_NEAR ((run.envelope.level - decayTarget) / startDistance, fraction, fraction * 0.02f);

    run.tickUntil ([] (const VoiceEnvelope& e) { return e.state == VoiceEnvelope::sustainState; });
    run.envelope.releaseEnvelope();
    // Release is measured as if aimed 1e-4 below zero, so both levels are shifted by 1e-4 before
    // taking their ratio.
    const float releaseStart = run.envelope.level + 1e-4f;

    for (int i = 0; i < (int) (0.5 * 44100.0); ++i)
        run.tick();

    EXPECT_NEAR ((run.envelope.level + 1e-4f) / releaseStart, fraction, fraction * 0.02f);
}

INSTANTIATE_TEST_SUITE_P (Table, EnvelopeCurve, ::testing::Values (CurveCase { false, 1.0f / 11.0f }, CurveCase { true, 1.0f / 1001.0f }));

TEST (VoiceEnvelope, ZeroSustainEndsTheNoteWhileTheKeyIsHeld)
{
    EnvelopeRun run (0.01f, 0.2f, 0.0005f, 0.1f, 0.1f);
    run.envelope.startEnvelope();
    const auto ticks = run.tickUntil ([] (const VoiceEnvelope& e) { return e.isIdle(); });

    ASSERT_GT (ticks, 0);
    EXPECT_TRUE (run.envelope.keyDown);
    EXPECT_EQ (run.envelope.level, 0.0f);
    // The 0.0005 sustain was cut to 0, so this is about 4.22 decay times of 0.2014 s, near 37500
    // ticks.
    EXPECT_LT (ticks, 44100); // ln(2.5e4)/ln(11) decay times
}

TEST (VoiceEnvelope, ReleaseEndsInExactSilence)
{
    EnvelopeRun run (0.01f, 0.1f, 0.7f, 0.2f, 0.1f);
    run.envelope.startEnvelope();
    run.tickUntil ([] (const VoiceEnvelope& e) { return e.state == VoiceEnvelope::sustainState; });
    run.envelope.releaseEnvelope();
    EXPECT_EQ (run.envelope.state, VoiceEnvelope::releaseState);

    const auto ticks = run.tickUntil ([] (const VoiceEnvelope& e) { return e.isIdle(); });
    ASSERT_GT (ticks, 0);
    // 0.2 * ln (0.7001 / 1.4e-4) / ln (11) ≈ 0.2 * 8.517 / 2.398 ≈ 0.710 s, the release ending at
    // level 4e-5.
    EXPECT_NEAR ((double) ticks / 44100.0, 0.2 * std::log ((0.7 + 1e-4) / (4e-5 + 1e-4)) / std::log (11.0), 0.002);
    EXPECT_EQ (run.tick(), 0.0f);
}

TEST (VoiceEnvelope, ReleaseAtZeroLevelEndsAtOnce)
{
    VoiceEnvelope e;
    e.startEnvelope();
    EXPECT_EQ (e.level, 0.0f);
    e.releaseEnvelope();
    EXPECT_TRUE (e.isIdle());
}

TEST (VoiceEnvelope, SecondReleaseEndsOnlyBelowAThousandth)
{
    EnvelopeRun run (0.01f, 0.1f, 0.7f, 5.0f, 0.1f);
    run.envelope.startEnvelope();
    run.tickUntil ([] (const VoiceEnvelope& e) { return e.state == VoiceEnvelope::sustainState; });
    run.envelope.releaseEnvelope();
    run.envelope.releaseEnvelope(); // key already up, level far above 0.001
    EXPECT_EQ (run.envelope.state, VoiceEnvelope::releaseState);

    // Writing the level directly puts it under 0.001, so the next release makes the envelope idle.
    run.envelope.level = 0.0005f;
    run.envelope.releaseEnvelope();
    EXPECT_TRUE (run.envelope.isIdle());
}

TEST (VoiceEnvelope, RetriggerDuringReleaseRisesFromThePresentLevel)
{
    EnvelopeRun run (0.05f, 0.1f, 0.7f, 1.0f, 0.1f);
    run.envelope.startEnvelope();
    run.tickUntil ([] (const VoiceEnvelope& e) { return e.state == VoiceEnvelope::sustainState; });
    run.envelope.releaseEnvelope();

    // 4410 ticks are 0.1 s of a 1 s release, leaving the level well above zero.
    for (int i = 0; i < 4410; ++i)
        run.tick();

    const float before = run.envelope.level;
    run.envelope.startEnvelope();
    const float after = run.tick();

    EXPECT_EQ (run.envelope.state, VoiceEnvelope::attackState);
    EXPECT_GT (after, before);
    // The first attack step adds less than 0.001, so the retrigger carries on from the released
    // level without a jump.
    EXPECT_LT (after - before, 0.001f);
}
} // namespace
