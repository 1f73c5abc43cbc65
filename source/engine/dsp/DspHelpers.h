#pragma once

#include <cmath>

// Small helpers of the signal code, shared by the voices, the effects and the processor.

inline constexpr double pi = 3.141592653589793;
inline constexpr double halfPi = 1.5707963267948966;
inline constexpr double twoPi = 6.283185307179586;

/** The sample rate assumed until a host gives one, and in place of one that is not finite or
    not above 0 (every rate divides something). */
inline constexpr double fallbackSampleRate = 44100.0;

template <typename Float>
Float usableSampleRate (Float rate) noexcept
{
    return (std::isfinite (rate) && rate > Float (0)) ? rate : Float (fallbackSampleRate);
}

/** Recursive states are set to exactly 0 once their magnitude falls to this bound, so that
    they never decay into denormals, whatever the floating-point mode of the thread. */
inline constexpr double denormalBound = 1.1754943508222875e-29;
inline constexpr float denormalBoundFloat = 1.17549435e-29f;

inline double flushDenormal (double x) noexcept
{
    return std::abs (x) <= denormalBound ? 0.0 : x;
}

inline float flushDenormal (float x) noexcept
{
    return std::abs (x) <= denormalBoundFloat ? 0.0f : x;
}
