#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/** Smallest power of two that is at least n (1 for n below 1). */
juce::int64 nextPowerOfTwo (juce::int64 n) noexcept;

/** A power-of-two ring read at a fractional, moving delay (Catmull-Rom), whose output is the
    mean of the last two reads. */
class CircularDelayBuffer
{
public:
    /** Allocates nextPowerOfTwo (minimumSize) samples, all 0. */
    explicit CircularDelayBuffer (juce::int64 minimumSize);

    /** Reads at `delaySamples` behind the write position, then writes `in`. */
    float readModulatedDelay (float in) noexcept;

    /** Silence in the ring and in the outputs; the delay and the write position stay. */
    void clear() noexcept;

    std::unique_ptr<float[]> data;
    double delaySamples = 4.0;
    int32_t writeIndex = 0;
    int32_t size = 0;
    int32_t mask = 0;
    float lastOutput = 0.0f;
    float previousOutput = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE (CircularDelayBuffer)
};
