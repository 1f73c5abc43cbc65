#pragma once

#include "engine/LFO.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

/** The "space effects" unit: modulated cross-fed delays, an octave-up shimmer and a reverb. */
class ShimmerDelay
{
public:
    ShimmerDelay();

    void prepareShimmerDelay (float sampleRate);

    /** One sample: the mono input in, the effect's left and right outputs out. */
    void processShimmerDelay (float in, float& left, float& right) noexcept;

    /** Clears the running state (delays, shifter, reverb, filters) without reallocating. */
    void clearRunningState() noexcept;

    float sampleRate = 44100.0f;
    float mix = 0.0f;
    float modDepth = 0.03f;
    float feedback = 0.3f;

    /** Delay time in seconds; also read by the "delay" value text on the message thread. */
    std::atomic<float> delayTime { 0.1f };

    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> delayRamp;
    bool synced = false;
    float toneCutoff = 233.0f;
    float shimmerAmount = 0.0f;

    std::unique_ptr<LFO> modLfo1, modLfo2;
};
