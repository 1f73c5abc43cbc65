#include "engine/voice/LFO.h"
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace
{
using quenlor::platform::crtRand;
using quenlor::platform::crtSeed;

TEST (CrtRandom, GivesTheClassicSequenceFromSeedOnePerThread)
{
    const std::vector<int> expected { 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358 };

    std::vector<int> drawnHere, drawnThere;
    crtSeed (1);

    for (size_t i = 0; i < expected.size(); ++i)
        drawnHere.push_back (crtRand());

    // A fresh thread starts from seed 1 whatever this thread has drawn.
    std::thread other ([&]
    {
        for (size_t i = 0; i < expected.size(); ++i)
            drawnThere.push_back (crtRand());
    });
    other.join();

    EXPECT_EQ (drawnHere, expected);
    EXPECT_EQ (drawnThere, expected);

    for (int i = 0; i < 100000; ++i)
    {
        const int r = crtRand();
        ASSERT_GE (r, 0);
        ASSERT_LE (r, quenlor::platform::crtRandMax);
    }
}

TEST (LFO, IncrementAndCycleAt44100)
{
    LFO lfo (44100.0f);
    lfo.setLfoShape (LFO::sawtooth);
    lfo.setLfoFrequency (1.0f);
    EXPECT_EQ (lfo.getPhaseIncrement(), 97391u);

    // The sawtooth rises through 0 once per cycle: count the samples between two crossings.
    float previous = lfo.tickLfo();
    std::vector<int> drops;

    for (int i = 1; i < 3 * 44100 && drops.size() < 2; ++i)
    {
        const float x = lfo.tickLfo();

        if (previous < 0.0f && x >= 0.0f)
            drops.push_back (i);

        previous = x;
    }

    ASSERT_EQ (drops.size(), 2u);
    EXPECT_NEAR (drops[1] - drops[0], 44100, 1);
}

TEST (LFO, SawtoothRisesOverTheCycleAndFallsInTheLastStep)
{
    LFO lfo (256.0f);
    lfo.setLfoShape (LFO::sawtooth);
    lfo.setLfoFrequency (1.0f); // one table entry per tick

    std::vector<float> cycle;

    for (int i = 0; i < 257; ++i)
        cycle.push_back (lfo.tickLfo());

    EXPECT_FLOAT_EQ (cycle[0], -1.0f);
    EXPECT_NEAR (cycle[255], 1.0f, 1e-6f);

    for (int i = 1; i < 256; ++i)
        ASSERT_GT (cycle[(size_t) i], cycle[(size_t) i - 1]) << i;

    EXPECT_FLOAT_EQ (cycle[256], -1.0f);
}

TEST (LFO, SquareAndTriangleHitTheirQuarterPointsExactly)
{
    LFO lfo (256.0f);
    lfo.setLfoFrequency (1.0f);
    std::vector<float> square, triangle;

    lfo.setLfoShape (LFO::square);
    for (int i = 0; i < 256; ++i)
        square.push_back (lfo.tickLfo());

    lfo.setLfoShape (LFO::triangle);
    for (int i = 0; i < 256; ++i)
        triangle.push_back (lfo.tickLfo());

    EXPECT_EQ (square[0], 1.0f);
    EXPECT_EQ (square[64], 1.0f);
    EXPECT_EQ (square[128], -1.0f);
    EXPECT_EQ (square[192], -1.0f);
    EXPECT_EQ (triangle[0], 0.0f);
    EXPECT_EQ (triangle[64], 1.0f);
    EXPECT_EQ (triangle[128], 0.0f);
    EXPECT_EQ (triangle[192], -1.0f);
}

TEST (LFO, SineTableAndExponentShape)
{
    LFO lfo (48000.0f);
    const float* table = lfo.getTable();
    EXPECT_EQ (table[0], 0.0f);
    EXPECT_NEAR (table[64], 1.0f, 1e-7f);
    EXPECT_NEAR (table[192], -1.0f, 1e-7f);
    EXPECT_NEAR (table[256], 0.0f, 1e-6f);

    lfo.setLfoShape (LFO::exponent);
    EXPECT_NEAR (table[0], -1.0f, 1e-6f);
    EXPECT_NEAR (table[128], (std::exp (1.0f) - 1.0f) * 1.1639534f - 1.0f, 1e-6f);
    EXPECT_NEAR (table[128], 1.0f, 1e-5f);
    EXPECT_EQ (table[256], -1.0f);
}

TEST (LFO, FrequencyZeroHoldsThePhase)
{
    LFO lfo (44100.0f);
    lfo.setLfoFrequency (3.0f);

    for (int i = 0; i < 1000; ++i)
        lfo.tickLfo();

    lfo.setLfoFrequency (0.0f);
    const float held = lfo.tickLfo();

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (lfo.tickLfo(), held);
}

TEST (LFO, SampleRateZeroMeans44100)
{
    LFO lfo (48000.0f);
    lfo.setLfoSampleRate (0.0f);
    EXPECT_EQ (lfo.getSampleRate(), 44100.0f);
    lfo.setLfoFrequency (1.0f);
    EXPECT_EQ (lfo.getPhaseIncrement(), 97391u);
    EXPECT_FLOAT_EQ (lfo.getWander().sampleTime, 1.0f / 44100.0f);
}

// The wander's turning points lie in [0.1, 1] and [-1, -0.1]; with the 15-bit generator its
// output, 3.4 times the smoothed walk, stays within about +-3.4 and keeps moving.
TEST (LFO, RandomWanderStaysInRangeAndWanders)
{
    for (const float hz : { 0.1f, 1.0f, 10.0f })
    {
        LFO lfo (44100.0f);
        lfo.setLfoSampleRate (44100.0f);
        lfo.setLfoShape (LFO::random);
        lfo.setLfoFrequency (hz);

        float lowest = 0.0f, highest = 0.0f;

        for (int i = 0; i < 44100 * 20; ++i)
        {
            const float x = lfo.tickLfo();
            ASSERT_TRUE (std::isfinite (x));
            lowest = std::min (lowest, x);
            highest = std::max (highest, x);
        }

        SCOPED_TRACE (hz);
        EXPECT_GE (lowest, -3.4f * 1.1f);
        EXPECT_LE (highest, 3.4f * 1.1f);
        EXPECT_GT (highest - lowest, 0.5f);
        EXPECT_GE (lfo.getWander().upperTurn, 0.1f);
        EXPECT_LE (lfo.getWander().upperTurn, 1.0f);
        EXPECT_LE (lfo.getWander().lowerTurn, -0.1f);
        EXPECT_GE (lfo.getWander().lowerTurn, -1.0f);
    }
}

TEST (LFO, RandomWanderRepeatsWithTheSameSeed)
{
    std::vector<float> first;

    for (int run = 0; run < 2; ++run)
    {
        crtSeed (1);
        LFO lfo (44100.0f);
        lfo.setLfoSampleRate (44100.0f);
        lfo.setLfoShape (LFO::random);
        lfo.setLfoFrequency (2.0f);

        for (int i = 0; i < 20000; ++i)
        {
            const float x = lfo.tickLfo();

            if (run == 0)
                first.push_back (x);
            else
                ASSERT_EQ (x, first[(size_t) i]) << i;
        }
    }
}
} // namespace
