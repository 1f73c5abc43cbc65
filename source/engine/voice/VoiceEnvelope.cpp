#include "engine/voice/VoiceEnvelope.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The attack aims just above full level, so that it reaches 1 in finite time. */
constexpr float attackTarget = 1.01f;
} // namespace

void VoiceEnvelope::recalculateEnvelope() noexcept
{
    sustainLevel = sustain;
    sustainStep = 1.0f / std::max (rate * sustainGlideSeconds, 1.0f);
    attackRate = (attackTarget - level) / std::max (rate * attack, 1e-4f);

    const CoefficientInputs inputs { curve, rate, decay, sustain, release };

    if (inputs == coefficientInputs)
        return;

    coefficientInputs = inputs;

    // Decay and release aim just beyond their end points, so both reach them in finite time.
    const float c = std::log ((curve + 1.0f) / curve);
    decayCoef = std::exp (-c / (rate * decay));
    decayOffset = (1.0f - decayCoef) * (sustain - 1e-4f);
    releaseCoef = std::exp (-c / (rate * release));
    releaseOffset = (1.0f - releaseCoef) * -1e-4f;
}

void VoiceEnvelope::startEnvelope() noexcept
{
    state = attackState;
    rate = sampleRate;
    recalculateEnvelope();
    keyDown = true;
}

void VoiceEnvelope::releaseEnvelope() noexcept
{
    if (keyDown)
        state = level <= 0.0f ? idleState : releaseState;
    else if (level < 0.001f)
        state = idleState;

    keyDown = false;
}
