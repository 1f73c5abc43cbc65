/*
 * Implements a fractional delay line whose size is rounded up to a power of two, so every index
 * wraps with `mask`. Each call of readModulatedDelay reads before it writes, then advances
 * `writeIndex`.
 */
#include "engine/effects/CircularDelayBuffer.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/SampleFunctions.h"

#include <algorithm>

juce::int64 nextPowerOfTwo (juce::int64 n) noexcept
{
    juce::int64 power = 1;

    while (power < n)
        power <<= 1;

    return power;
}

CircularDelayBuffer::CircularDelayBuffer (juce::int64 minimumSize)
    : size ((int32_t) nextPowerOfTwo (minimumSize))
{
    mask = size - 1;
    data = std::make_unique<float[]> ((size_t) size);
    clear();
}

void CircularDelayBuffer::clear() noexcept
{
    std::fill (data.get(), data.get() + size, 0.0f);
    lastOutput = 0.0f;
    previousOutput = 0.0f;
}

float CircularDelayBuffer::readModulatedDelay (float in) noexcept
{
    previousOutput = lastOutput;

    double position = writeIndex - delaySamples;

    // A delay beyond `writeIndex` wraps once. For example, writeIndex 2, delay 4.5 and size 8 give
    // -2.5 + 8 = 5.5: whole 5, fraction 0.5.
    if (position < 0.0)
        position += size;

    const int whole = (int) position;
    lastOutput = flushDenormal (cubicInterpolatePolynomial (data.get(), whole, mask, position - whole));

    data[(size_t) writeIndex] = in;
    writeIndex = (writeIndex + 1) & mask;

    // Returns the mean of this read and the previous one.
    return (previousOutput + lastOutput) * 0.5f;
}
