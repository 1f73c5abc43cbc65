#pragma once

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

/** The amplitude envelope of a voice: a linear attack towards 1.01, an exponential decay to
    the sustain level, the sustain, and an exponential release; one curve constant sets how
    steep decay and release are. The owner writes the times, level and curve directly and then
    calls recalculateEnvelope. */
class VoiceEnvelope
{
public:
    enum State : int32_t
    {
        attackState = 0,
        decayState = 1,
        sustainState = 2,
        releaseState = 3,
        idleState = 4
    };

    /** Rates and coefficients from the fields; the attack is re-aimed from the present level. */
    void recalculateEnvelope() noexcept;

    /** Note start or retrigger: attack from the present level. */
    void startEnvelope() noexcept;

    /** Note release. */
    void releaseEnvelope() noexcept;

    /** Advances one sample and returns the level (inline: the voice calls it every sample). */
    float tickEnvelope() noexcept;

    bool isIdle() const noexcept { return state == idleState; }

    //==============================================================================
    float attack = 0.001f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.001f;
    float attackRate = 0.01f;
    float level = 0.0f;
    int32_t state = idleState;
    float rate = (float) fallbackSampleRate;
    float sustainLevel = 1.0f;

    /** The most the level moves per sample in the sustain: full scale in sustainGlideSeconds. */
    float sustainStep = 1.0f;
    static constexpr float sustainGlideSeconds = 0.02f;
    float decayCoef = 0.987f, releaseCoef = 0.987f;
    float curve = 0.032f;
    float decayOffset = 0.0f, releaseOffset = 0.0f;
    float sampleRate = (float) fallbackSampleRate;
    bool keyDown = false;

private:
    // The voice recalculates at every block; the logarithm and exponentials only when their
    // inputs changed.
    struct CoefficientInputs
    {
        float curve = std::numeric_limits<float>::quiet_NaN(), rate = 0, decay = 0, sustain = 0, release = 0;

        bool operator== (const CoefficientInputs& o) const noexcept
        {
            return curve == o.curve && rate == o.rate && decay == o.decay && sustain == o.sustain && release == o.release;
        }
    } coefficientInputs;
};

inline float VoiceEnvelope::tickEnvelope() noexcept
{
    switch (state)
    {
        case attackState:
            level += attackRate;

            if (level >= 1.0f)
            {
                level = 1.0f;
                state = decayState;
            }
            break;

        case decayState:
            level = decayCoef * level + decayOffset;

            if (sustainLevel > 0.0f && level <= sustainLevel)
            {
                state = sustainState;
            }
            else if (level <= 4e-5f)
            {
                level = 0.0f;
                state = idleState;
            }
            break;

        case sustainState:
            // A new sustain level is reached at a bounded speed, so that a move of "S" while
            // the note holds does not step.
            level = level < sustainLevel ? std::min (level + sustainStep, sustainLevel)
                                         : std::max (level - sustainStep, sustainLevel);
            break;

        case releaseState:
            level = releaseCoef * level + releaseOffset;

            if (level <= 4e-5f)
            {
                level = 0.0f;
                state = idleState;
            }
            break;

        default:
            level = 0.0f;
            break;
    }

    return level;
}
