/*
 * Shifts pitch by reading two rings of the input at delays that change every sample and
 * crossfading the reads with a quadrature oscillator. Each sample turns the oscillator, moves both
 * heads, reads both rings and only then writes the input into them. The heads' delays grow by
 * `increment` each sample and restart at `baseDelay`, which the owner sets along with the
 * oscillator's rate.
 */
#include "engine/effects/PitchShifter.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/SampleFunctions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

float PitchShifter::Ring::read (double delay) const noexcept
{
    // The position can lie before index 0 (or past the end): wrap it into the ring first, so
    // that the fraction is never negative.
    double position = writeIndex - delay;
    // This wraps the position into the ring. With writeIndex 1024 and a delay of 1500.5, the
    // position is -476.5, which becomes 261667.5.
    position -= ringSize * std::floor (position / ringSize);

    const int whole = (int) position;
    return cubicInterpolateHermite (data, whole, ringMask, position - whole);
}

void PitchShifter::Ring::write (float x) noexcept
{
    data[writeIndex] = x;
    writeIndex = (writeIndex + 1) & ringMask;
}

void PitchShifter::preparePitchShifter (double newSampleRate) noexcept
{
    ringA.writeIndex = ringB.writeIndex = startWriteIndex;
    clearRunningState();
    sampleRate = (float) ((std::isfinite (newSampleRate) && newSampleRate > 22050.0) ? newSampleRate : 22050.0);
    // 2 pi divided by the rate in radians per sample turns the oscillator once per second.
    oscillator.rate = (float) (twoPi / (double) sampleRate);
}

void PitchShifter::clearRunningState() noexcept
{
    for (auto* ring : { &ringA, &ringB })
        std::fill (std::begin (ring->data), std::end (ring->data), 0.0f);

    headA = {};
    headB = {};
    oscillator.cosine = 1.0;
    oscillator.sine = 0.0;
}

void PitchShifter::advance (ReadHead& head, double sine) const noexcept
{
    head.position = head.phase + increment;

    // A head restarts only where its sine goes from at most 0 to above 0, once per oscillator
    // cycle.
    if (head.lastSine <= 0.0 && sine > 0.0 && sine > head.lastSine)
        head.position = baseDelay;

    head.phase = head.position;
    head.lastSine = sine;
}

float PitchShifter::processPitchShifter (float x) noexcept
{
    oscillator.cosine = flushDenormal (oscillator.cosine + oscillator.rate * oscillator.sine);
    // The sine uses the cosine just updated, which keeps the oscillator's amplitude from growing.
    oscillator.sine = flushDenormal (oscillator.sine - oscillator.rate * oscillator.cosine);

    // Head B restarts half a cycle after head A, where the sine falls through zero.
    advance (headA, oscillator.sine);
    advance (headB, -oscillator.sine);

    // The heads hold delays in seconds, and the rings are read in samples.
    const float m = ringA.read ((double) sampleRate * headA.position);
    const float o = ringB.read ((double) sampleRate * headB.position);

    ringA.write (x);
    ringB.write (x);

    const double c = oscillator.cosine;
    // The weights (1 + c) / 2 and (1 - c) / 2 sum to 1. A cosine of 1 gives only head A, and -1
    // gives only head B.
    return (float) (((1.0 - c) * o + (c + 1.0) * m) * 0.5);
}
