#pragma once

#include "engine/dsp/ExactTangent.h"

#include <cmath>

/** The framework's state-variable TPT filter (juce::dsp::StateVariableTPTFilter) in band-pass
    form on one channel: the same coefficients from the same operations, and the same step. It
    keeps 1/Q from the last resonance and g + 1/Q from the last cutoff, which the framework
    computes again at every change of either, and the voice calls it inline. Its tangent comes
    from CutoffTangent: the same float as the framework's std::tan (pi * cutoff / rate) rounded to
    float, for less. */
class BandPassFilter
{
public:
    BandPassFilter() noexcept
    {
        setResonance (resonance);
        setCutoffFrequency (cutoff);
    }

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        cutoffTangent = CutoffTangent (newSampleRate);
        reset();
        setCutoffFrequency (cutoff);
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        R2 = static_cast<float> (1.0 / resonance);
        updateGains();
    }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoff = hz;
        g = cutoffTangent (cutoff);
        updateGains();
    }

    /** The angle whose tangent a cutoff of `hz` takes. */
    double tangentArgument (float hz) const noexcept { return 3.141592653589793 * hz / sampleRate; }

    /** setCutoffFrequency (hz), given the float tangent of tangentArgument (hz). */
    void setCutoffWithTangent (float hz, float tangent) noexcept
    {
        cutoff = hz;
        g = tangent;
        updateGains();
    }

    float processSample (float x) noexcept
    {
        const float yHP = h * (x - s1 * gPlusR2 - s2);
        const float yBP = yHP * g + s1;
        s1 = yHP * g + yBP;
        const float yLP = yBP * g + s2;
        s2 = yBP * g + yLP;
        return yBP;
    }

    float getResonance() const noexcept { return resonance; }

private:
    void updateGains() noexcept
    {
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
        gPlusR2 = g + R2;
    }

    double sampleRate = 44100.0;
    CutoffTangent cutoffTangent { sampleRate };
    float cutoff = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
    float g = 0.0f, h = 0.0f, R2 = 0.0f, gPlusR2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
