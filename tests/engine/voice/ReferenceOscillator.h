#pragma once

// The oscillator's algorithm in its plainest form: every sine, power and coefficient computed
// where the algorithm names it, every step through the same general function. The engine's
// VoiceOscillator keeps results that a sample or a block does not change; it must render what
// this one renders.
#include "engine/dsp/DspHelpers.h"
#include "engine/voice/PitchRatioTable.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace nemora::test
{
struct ReferenceOscillator
{
    struct Sub
    {
        double c = 1, s = 0, lastSync = 0, radPerHz = 1, rate = 48000, increment = 0;
    } subA, subB;

    float noiseLevel = 0.1f;
    bool noiseOn = false;
    float modMix = 0, currentFrequency = 1, gateCounter = 0, gatePeriod = 400, baseFrequency = 2000;
    float effectiveRate = 48000, heldValue = 0, sweepStart = 0, sweepEnd = 0, sweepIncrement = 0;
    float sweepEndRatio = 1, sweepPosition = 0, threshold = 1;
    int pitchMode = 0;
    float beating = 1, bendRatio = 1;
    bool oversampled = false;
    float baseRate = 48000, widthSquared = 1, pitch = 1;
    double gain = 1, feedback = 0, state1 = 0, state2 = 0;

    // A closed gate opens again at the threshold or square length it closed at, and a threshold
    // gate so reopened below a threshold that has risen meanwhile closes again only once its
    // sine falls; a change of mode (from the last of modes 0 to 2 that set the gate) opens it.
    float gateLevel = 0;
    bool gateClosed = false, gateReopened = false;
    int lastMode = -1;

    // The noise source; seeded as the oscillator's, it gives the same numbers in the same order.
    juce::Random noise;

    static float advance (Sub& sub, double sync)
    {
        const double c = flushDenormal (sub.c), s = flushDenormal (sub.s), k = sub.increment;
        const double c2 = c - k * s, s2 = s + k * c2;

        if (sync > sub.lastSync) { sub.c = 1; sub.s = 0; }
        else { sub.c = c2; sub.s = s2; }

        sub.lastSync = sync;
        return (float) s2;
    }

    void setSampleRate (float rate)
    {
        baseRate = std::max (rate, 16000.0f);
        const float m = oversampled ? 4.0f : 1.0f;
        effectiveRate = baseRate * m;

        for (auto* sub : { &subA, &subB })
        {
            sub->rate = (double) std::max (effectiveRate, 16000.0f);
            sub->radPerHz = 6.283185307179586 / sub->rate;
        }

        const double r = std::clamp ((oversampled ? 19000.0 : 14000.0) / ((double) baseRate * m), 1e-6, 0.5);
        feedback = std::exp (-6.283185307179586 * r);
        gain = 1.0 - feedback;
        updateMode();
    }

    void updateMode()
    {
        if (pitchMode != lastMode)
            gateClosed = gateReopened = false;

        if (pitchMode >= 0 && pitchMode <= 2)
            lastMode = pitchMode;

        if (pitchMode == 0)
        {
            baseFrequency = (float) (10.0 * std::pow (1600.0, (double) pitch));
            threshold = (1.0f - widthSquared) * 0.95f + 0.05f;
        }
        else if (pitchMode == 1)
        {
            baseFrequency = (float) std::pow (1.0594630943592953, (double) (24.0f * pitch - 12.0f));
            threshold = 2.0f * (0.95f * widthSquared) - 1.0f;
        }
        else if (pitchMode == 2)
        {
            const double i = std::floor ((double) (11.0f * pitch)) + 0.25;
            baseFrequency = (i >= 0 && i < 12) ? (float) pitchRatioTable[(int) i].ratio : 1.0f;
            threshold = (1.0f - widthSquared) * 0.90999997f + 0.09f;
        }
    }

    void reset()
    {
        subA.c = subB.c = 1;
        subA.s = subB.s = 0;
        heldValue = gateCounter = sweepPosition = 0;
        gateClosed = gateReopened = false;
        state1 = state2 = 0;
        advance (subB, 1);
        advance (subA, 1);
    }

    void updatePitch (float f)
    {
        float ratio;

        if (sweepPosition > 1.0f)
            ratio = sweepEndRatio;
        else
        {
            sweepPosition += sweepIncrement;
            const float p = sweepPosition;
            ratio = std::pow (1.0594631f, (1 - p) * sweepStart + p * sweepEnd);
        }

        const float g = ratio * std::max (f, 1.0f) * bendRatio;
        currentFrequency = g;

        // The gate of mode 0 follows the note only while the noise is on; in modes other than
        // 0 to 2 its increment keeps its value. The coupled form turns by 2 asin (k / 2) a
        // step for an increment k: k is 2 sin (w / 2) for the step angle w, by its series to
        // the w^9 term.
        const auto incrementFor = [] (const Sub& sub, float hz)
        {
            const double w = (double) (float) std::min ((double) hz, sub.rate * 0.25) * sub.radPerHz;
            const double w2 = w * w, w4 = w2 * w2;
            return w * ((1.0 - w2 * (1.0 / 24.0)) + w4 * ((1.0 / 1920.0 - w2 * (1.0 / 322560.0)) + w4 * (1.0 / 92897280.0)));
        };

        if (pitchMode >= 0 && pitchMode <= 2)
        {
            const float fA = pitchMode == 0 && ! noiseOn ? (1 + beating) * baseFrequency : (baseFrequency + beating) * g;
            subA.increment = incrementFor (subA, fA);
        }

        subB.increment = incrementFor (subB, g);
        const float period = pitchMode == 0 ? (1 + beating) * baseFrequency : g * (1 + beating) * baseFrequency;
        gatePeriod = effectiveRate / period;
    }

    float wave()
    {
        const float sB = advance (subB, 0);
        float gate;
        bool held;

        if (pitchMode == 1)
        {
            const auto previous = (float) subA.s;
            const float sA = advance (subA, 0);
            gateLevel = gateClosed ? gateLevel : threshold;
            const bool passes = sA > gateLevel || (gateReopened && sA > previous);
            gateReopened = passes && (gateClosed ? gateLevel != threshold : gateReopened);
            gateClosed = ! passes;
            gate = passes ? 1.0f : -1.0f;
            held = ! passes;
        }
        else
        {
            float c = gateCounter;
            const bool wraps = c >= gatePeriod;

            if (wraps)
                c -= gatePeriod;

            gateLevel = gateClosed && ! wraps ? gateLevel : gatePeriod * threshold * 0.5f;
            const float square = c < gateLevel ? 1.0f : -1.0f;
            gateClosed = square == -1.0f;
            gateCounter = c + 1;
            const float sA = advance (subA, 0);
            const float w = std::sqrt (widthSquared) * 0.4f + 0.6f;
            gate = sA * (float) std::sin ((1.0 - (double) w) * 1.5707963267948966)
                   + square * (float) std::sin ((double) w * 1.5707963267948966);
            held = ! (gate > 0.0f);
        }

        heldValue = flushDenormal (held ? heldValue : sB);
        return (float) std::sin ((1.0 - (double) modMix) * 1.5707963267948966) * heldValue
               + (float) std::sin ((double) modMix * 1.5707963267948966) * gate;
    }

    float next()
    {
        float n = 0, a = 1;

        if (noiseOn)
        {
            n = (noise.nextFloat() + 1) * 0.5f * noiseLevel;
            a = 1 + n;
        }

        float result = 0;

        for (int i = 0; i < (oversampled ? 4 : 1); ++i)
        {
            const float x = wave() * a + n;
            state1 = flushDenormal ((double) x * gain + state1 * feedback);
            state2 = flushDenormal ((double) (float) state1 * gain + state2 * feedback);

            if (i == 0)
                result = (float) state2;
        }

        return result;
    }
};
} // namespace nemora::test
