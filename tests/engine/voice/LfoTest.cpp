#include "engine/voice/LFO.h"
#include "engine/voice/NoteSeeds.h"
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using quenlor::platform::CrtRandom;

std::vector<int> draw (CrtRandom& random, int count)
{
    std::vector<int> numbers;

    for (int i = 0; i < count; ++i)
        numbers.push_back (random.next());

    return numbers;
}

// The numbers of the Windows runtime's rand() after srand (1), and after srand (12345)
// (worked out apart from this code, from x * 214013 + 2531011 and the result bits 16..30).
TEST (CrtRandom, GivesTheClassicSequenceOfEachSeed)
{
    CrtRandom fresh;
    EXPECT_EQ (draw (fresh, 8), (std::vector<int> { 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358 }));

    CrtRandom seeded;
    seeded.seed (12345);
    EXPECT_EQ (draw (seeded, 3), (std::vector<int> { 7584, 19164, 25795 }));

    seeded.seed (1);
    EXPECT_EQ (draw (seeded, 2), (std::vector<int> { 41, 18467 }));

    for (int i = 0; i < 100000; ++i)
    {
        const int r = seeded.next();
        ASSERT_GE (r, 0);
        ASSERT_LE (r, quenlor::platform::crtRandMax);
    }
}

// Each generator has its own state: what one draws never moves another.
TEST (CrtRandom, GeneratorsDoNotShareTheirState)
{
    CrtRandom a, b;
    draw (a, 1000);
    EXPECT_EQ (draw (b, 4), (std::vector<int> { 41, 18467, 6334, 26500 }));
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

std::vector<float> randomWalk (uint32_t seed, int ticks)
{
    LFO lfo (44100.0f);
    lfo.setLfoSampleRate (44100.0f);
    lfo.setLfoShape (LFO::random);
    lfo.setLfoFrequency (2.0f);
    lfo.seedRandom (seed);

    std::vector<float> walk;

    for (int i = 0; i < ticks; ++i)
        walk.push_back (lfo.tickLfo());

    return walk;
}

// The walk depends on its seed alone, not on what other LFOs draw in between.
TEST (LFO, RandomWanderRepeatsWithTheSameSeed)
{
    const auto first = randomWalk (7, 20000);

    CrtRandom elsewhere;
    draw (elsewhere, 500);
    LFO other (44100.0f);
    other.setLfoShape (LFO::random);

    for (int i = 0; i < 5000; ++i)
        other.tickLfo();

    EXPECT_EQ (randomWalk (7, 20000), first);
    EXPECT_NE (randomWalk (8, 20000), first);
}

/** The share of places at which two sequences, one `shift` draws behind the other, agree. */
double agreement (const std::vector<int>& a, const std::vector<int>& b, int shift)
{
    int same = 0, compared = 0;

    for (size_t i = 0; i + (size_t) shift < a.size(); ++i, ++compared)
        if (a[i + (size_t) shift] == b[i])
            ++same;

    return (double) same / compared;
}

// Every note start takes the next seed; the seeds of one run differ, and the numbers they
// start never run along one another (as successive states of the generator would, one draw
// apart). A restart hands out the same seeds again.
TEST (NoteSeeds, GiveEachNoteItsOwnNumbersAndRepeatAfterARestart)
{
    NoteSeeds seeds;
    std::vector<uint32_t> handedOut;
    std::vector<std::vector<int>> numbers;

    for (int note = 0; note < 16; ++note)
    {
        handedOut.push_back (seeds.next());
        CrtRandom random;
        random.seed (handedOut.back());
        numbers.push_back (draw (random, 400));
    }

    for (size_t i = 0; i < numbers.size(); ++i)
        for (size_t j = 0; j < numbers.size(); ++j)
            for (int shift = (i == j ? 1 : 0); shift < 64; ++shift)
            {
                ASSERT_LT (agreement (numbers[i], numbers[j], shift), 0.05) << "notes " << i << " and " << j << ", " << shift << " draws apart";
            }

    seeds.restart();

    for (const auto seed : handedOut)
        EXPECT_EQ (seeds.next(), seed);
}
} // namespace
