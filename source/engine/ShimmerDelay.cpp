/*
 * Sets up the delay unit's sample rate, two modulation LFOs and its delay-time ramp, then copies
 * each mono input sample to both outputs.
 */
#include "engine/ShimmerDelay.h"

// Placeholder effect: passes the input through until the effect is built.
ShimmerDelay::ShimmerDelay()
{
    prepareShimmerDelay (44100.0f);
}

void ShimmerDelay::prepareShimmerDelay (float newSampleRate)
{
    sampleRate = newSampleRate;
    modLfo1 = std::make_unique<LFO> (newSampleRate);
    modLfo2 = std::make_unique<LFO> (newSampleRate);
    // The ramp lasts 0.1 s of samples (4410 at 44.1 kHz) and starts at 0.
    delayRamp.reset ((int) std::floor (0.1 * newSampleRate));
    delayRamp.setCurrentAndTargetValue (0.0);
}

void ShimmerDelay::processShimmerDelay (float in, float& left, float& right) noexcept
{
    left = in;
    right = in;
}

void ShimmerDelay::clearRunningState() noexcept {}
