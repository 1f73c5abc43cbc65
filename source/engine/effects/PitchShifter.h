#pragma once

#include <cstdint>

/** Octave-up shifter: two read heads sweep through a delay faster than time passes and are
    crossfaded by a quadrature oscillator; each head jumps back to the base delay where its
    crossfade weight is 0. */
class PitchShifter
{
public:
    static constexpr int ringSize = 1 << 18;
    static constexpr int ringMask = ringSize - 1;
    static constexpr int32_t startWriteIndex = 1024;

    struct ReadHead
    {
        double phase = 0.0;       // seconds
        double lastSine = 0.0;
        double position = 0.0;    // seconds of delay read this sample
    };

    struct Ring
    {
        int32_t writeIndex = startWriteIndex;
        float data[ringSize] {};

        /** Catmull-Rom read `delay` samples behind the write position. */
        float read (double delay) const noexcept;
        void write (float x) noexcept;
    };

    struct QuadratureOscillator
    {
        double cosine = 1.0;
        double sine = 0.0;
        float rate = 0.0f;        // radians per sample
    };

    /** Resets rings, heads and oscillator; the oscillator turns at 1 Hz until the owner sets
        its rate. */
    void preparePitchShifter (double sampleRate) noexcept;

    float processPitchShifter (float x) noexcept;

    /** Silence in both rings, heads at 0, oscillator at its start; write positions stay. */
    void clearRunningState() noexcept;

    ReadHead headA, headB;
    Ring ringA, ringB;
    float sampleRate = 48000.0f;  // at least 22050
    double baseDelay = 0.0;       // seconds
    double increment = 0.0;       // seconds per sample
    QuadratureOscillator oscillator;

private:
    /** One head's delay for this sample: it restarts at the base delay where `sine` rises
        through zero. */
    void advance (ReadHead& head, double sine) const noexcept;
};
