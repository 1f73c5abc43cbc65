#pragma once

#include <cmath>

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
