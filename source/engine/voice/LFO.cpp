/*
 * Produces the LFO's control values: setLfoShape fills a 257-point table that tickLfo reads with a
 * 32-bit phase, whose top 8 bits pick an entry and whose low 24 bits blend it with the next, so
 * that the unsigned wrap of the phase closes each cycle. The random shape reads no table and steps
 * RandomWander instead. setLfoFrequency sets both the phase step and the walk's speeds from the
 * sample rate of that moment, so after setLfoSampleRate the frequency must be set again for the
 * table shapes to follow the new rate.
 */
#include "engine/voice/LFO.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The random shape is the smoothed wander, scaled by this. */
constexpr float randomScale = 3.4f;

/** The phase is 8.24 fixed point: the table step above the fraction. */
constexpr float phaseUnitsPerStep = 16777216.0f;

float nextUnitRandom (quenlor::platform::CrtRandom& random) noexcept
{
    return (float) random.next() * (1.0f / 32768.0f);
}
} // namespace

//==============================================================================
void RandomWander::updateSmoothingCoef() noexcept
{
    // Keeps the rate between 0.1 and an eighth of the sample rate; with a range of 0.2 at 48000 Hz
    // the coefficient is about 2.6e-5.
    const auto range = std::clamp ((double) speedRange, 0.1, 0.125 * (double) sampleRate);
    smoothingCoef = twoPi / (double) sampleRate * range;
}

float RandomWander::nextWanderValue() noexcept
{
    // New turning points and slopes are drawn only on the step after the direction changed.
    if (rising != wasRising)
    {
        const auto r1 = nextUnitRandom (random);
        const auto r2 = nextUnitRandom (random);
        const auto r3 = nextUnitRandom (random);
        const auto r4 = nextUnitRandom (random);
        upperTurn = 0.9f * r3 + 0.1f;
        lowerTurn = -0.1f - 0.9f * r4;
        downSlope = (2.0f * speedRange * r2 + 2.0f * baseSpeed) * sampleTime;
        upSlope = (2.0f * speedRange * r1 + 2.0f * baseSpeed) * sampleTime;
    }

    if (rising)
    {
        value += upSlope;
        wasRising = true;
    }

    if (value >= upperTurn)
    {
        rising = false;
        value -= downSlope;
        wasRising = false;
    }
    else if (! rising)
    {
        value -= downSlope;
        wasRising = false;
    }

    if (value <= lowerTurn)
        rising = true;

    // The output uses the difference from the previous step, so it trails the walk by one step.
    const double y = smoothingCoef * lastDifference + smoothed;
    lastDifference = (double) value - smoothed;
    smoothed = flushDenormal (y);
    return (float) y;
}

//==============================================================================
LFO::LFO (float sampleRateToUse)
    : sampleRate (sampleRateToUse)
{
    setLfoShape (sinus);
    setLfoFrequency (1.0f);
}

void LFO::setLfoShape (int s) noexcept
{
    shape = s;

    switch (s)
    {
        case triangle:
            for (int k = 0; k < 64; ++k)
            {
                table[k] = (float) k / 64.0f;
                table[64 + k] = (float) (64 - k) / 64.0f;
                table[128 + k] = (float) -k / 64.0f;
                table[192 + k] = (float) (k - 64) / 64.0f;
            }
            table[256] = 0.0f;
            break;

        case sinus:
            for (int i = 0; i < tableSize; ++i)
                table[i] = std::sin ((float) ((double) i / 256.0 * twoPi));
            break;

        case sawtooth:
            // The step is about 2/255, so entry 255 reaches +1 and the ramp spans -1 to +1.
            for (int i = 0; i < 256; ++i)
                table[i] = (float) i * 0.007843138f - 1.0f;
            table[256] = -1.0f;
            break;

        case square:
            std::fill (table, table + 128, 1.0f);
            std::fill (table + 128, table + 256, -1.0f);
            table[256] = 1.0f;
            break;

        case exponent:
            for (int k = 0; k < 128; ++k)
            {
                // The factor is about 2/(e-1), so the curve runs from -1 at k = 0 to +1 at the
                // peak.
                table[k] = (std::exp ((float) k / 128.0f) - 1.0f) * 1.1639534f - 1.0f;
                table[128 + k] = (std::exp ((float) (128 - k) / 128.0f) - 1.0f) * 1.1639534f - 1.0f;
            }
            table[256] = -1.0f;
            break;

        default: // random and unknown shapes keep the table
            break;
    }
}

void LFO::setLfoFrequency (float hz) noexcept
{
    // At 1 Hz and 48000 Hz this gives 89478, and 2^32 / 89478 is about 48000 ticks per cycle.
    const float increment = hz * 256.0f / sampleRate * phaseUnitsPerStep;

    // Out-of-range values (negative, NaN, at or above the sample rate) would not convert.
    phaseIncrement = (increment > 0.0f && increment < 4294967040.0f) ? (uint32_t) increment : 0u;

    // Gives a base speed of 1.9 Hz and a speed range of 0.2 Hz per Hz of rate.
    wander.baseSpeed = (hz + hz) - 0.1f * hz;
    wander.speedRange = 2.1f * hz - wander.baseSpeed;
    wander.updateSmoothingCoef();
}

void LFO::setLfoSampleRate (float rate) noexcept
{
    const float r = usableSampleRate (rate);
    sampleRate = r;
    wander.sampleRate = r;
    wander.sampleTime = 1.0f / r;
    wander.updateSmoothingCoef();
}

float LFO::tickLfo() noexcept
{
    const uint32_t p = phase;
    phase = p + phaseIncrement;

    if (shape == random)
        return randomScale * wander.nextWanderValue();

    // i is at most 255, so table[i + 1] reaches entry 256, which each shape sets equal to entry 0
    // for the wrap.
    const uint32_t i = p >> 24;
    const float x = (float) (p & 0xFFFFFFu) * (1.0f / 16777216.0f);
    return (1.0f - x) * table[i] + x * table[i + 1];
}
