#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/effects/CircularDelayBuffer.h"
#include "engine/effects/PitchShifter.h"
#include "engine/voice/LFO.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cmath>
#include <memory>

/** The "space effects" unit. Per sample it takes the mono sum of the voices and returns a left
    and a right sample: two cross-fed, randomly modulated delay lines fed by the input and by an
    octave-up shimmer of its low-passed copy, a reverb after the delays, an equal-power blend
    between delays and reverb, mixed with the dry signal. */
class ShimmerDelay
{
public:
    ShimmerDelay();

    /** Allocates the delay lines and LFOs and resets everything (message thread only). */
    void prepareShimmerDelay (float sampleRate);

    /** One sample: the mono input in, the effect's left and right outputs out. With `mix` 0
        the input passes through and no state moves. */
    void processShimmerDelay (float in, float& left, float& right) noexcept;

    /** Clears what sounds on (delay lines, shifter, reverb, high-passes, the input low-pass and
        the feedback) without reallocating; settings, ramps and LFOs stay. */
    void clearRunningState() noexcept;

    /** Sets `delayTime` and the target of `delayRamp`. Times beyond the longest delay the lines
        hold are limited to it; a time that is not finite is ignored, so the delay stays finite
        whatever tempo it came from. */
    void setDelayTime (double seconds) noexcept;

    /** New "mix", modulation depth, "shim" and feedback values: a sounding effect glides to
        them over a fixed time, sample by sample (their moves are steps in level otherwise; a
        step of the feedback comes out of the lines one echo later); the fields below hold the
        values reached. */
    void setMix (float newMix) noexcept;
    void setModDepth (float newDepth) noexcept;
    void setShimmerAmount (float newAmount) noexcept;
    void setFeedback (float newFeedback) noexcept;

    /** The glides jump to their targets (the first time the effect runs after prepare). */
    void settleGlides() noexcept;

    /** The input low-pass's cutoff for a "shim" value: 233 Hz to 4000 Hz. */
    static float toneCutoffFor (float shim) noexcept
    {
        return (float) (lowestToneHz * std::pow (toneSpan, (double) shim));
    }

    static constexpr double lowestToneHz = 233.0;
    static constexpr double toneSpan = 17.167381974248926;

    /** The delay time in seconds of a "delay" value while "fx sync" is off: 10 to 200 ms. */
    static float freeDelaySeconds (float value) noexcept { return value * freeDelaySpan + shortestFreeDelay; }
    static constexpr float freeDelaySpan = 0.19f, shortestFreeDelay = 0.01f;

    /** The longest delay the lines can hold, in seconds. */
    double getLongestDelaySeconds() const noexcept;

    float sampleRate = (float) fallbackSampleRate;
    float toneState = 0.0f;
    float delay1Out = 0.0f, delay2Out = 0.0f;
    float mix = 0.0f;
    float modDepth = 0.03f;
    float feedback = 0.3f;

    /** Delay time in seconds; also read by the "delay" value text on the message thread. */
    std::atomic<float> delayTime { 0.1f };

    /** The delay in samples, gliding linearly over 0.1 s to each new time. */
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> delayRamp;
    bool synced = false;
    float toneCutoff = 233.0f;
    float shimmerAmount = 0.0f;
    float toneCoef = roundedTwoPi / (float) fallbackSampleRate;

    std::unique_ptr<CircularDelayBuffer> delayLine1, delayLine2;
    std::unique_ptr<LFO> modLfo1, modLfo2;
    juce::Reverb reverb;
    juce::dsp::IIR::Filter<float> highPass1, highPass2;
    PitchShifter pitchShifter;

    static constexpr double shiftRatioBase = 1.0594630943592953; // 2^(1/12)

    /** 2 pi as the input low-pass takes it, rounded to six digits. */
    static constexpr float roundedTwoPi = 6.28319f;

    /** The rates of the delay modulators at "mod" 0; "mod" 1 doubles them. */
    static constexpr float modLfo1Hz = 0.5f, modLfo2Hz = 1.2f;

    /** Delay outputs within this bound count as silence for the reverb (see endReverbTail). */
    static constexpr float quietBound = 1.0e-8f;

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixGlide, modDepthGlide, shimmerGlide, feedbackGlide;

    /** Advances the glides that move by one sample. */
    void advanceGlides() noexcept;

    /** Equal-power weights of delays and reverb for the present `shimmerAmount`. */
    void updateBlend() noexcept;

    /** Clears the reverb and the high-passes before it once the delay lines have fed them
        nothing but silence for a second (see the definition). */
    void endReverbTail() noexcept;

    /** Samples in a row in which both delay outputs stayed within quietBound, up to one second. */
    int quietRun = 0;
    int quietSamplesBeforeClear = (int) fallbackSampleRate;

    float blendMadeFor = -1.0f;
    float delayWeight = 1.0f, reverbWeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShimmerDelay)
};
