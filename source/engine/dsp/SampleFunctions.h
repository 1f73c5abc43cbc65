#pragma once

#include <cmath>

/** (|x + 1| - |x - 1|) / 2: x on [-1, 1], -1 below and 1 above, without a branch.
    Computed in double: in float the difference rounds, and a large x would give 1.0000001. */
inline float hardClip (float x) noexcept
{
    const double d = x;
    return (float) ((std::abs (d + 1.0) - std::abs (d - 1.0)) * 0.5);
}

/** The four ring values around integer position a, each index masked into the ring. */
struct CubicPoints
{
    float ym1, y0, y1, y2;

    static CubicPoints read (const float* ring, int a, int mask) noexcept
    {
        return { ring[(a - 1) & mask], ring[a & mask], ring[(a + 1) & mask], ring[(a + 2) & mask] };
    }
};

/** Catmull-Rom through the ring values at a-1 .. a+2, written in Hermite form. */
inline float cubicInterpolateHermite (const float* ring, int a, int mask, double f) noexcept
{
    const auto p = CubicPoints::read (ring, a, mask);
    const double c = (p.y1 - p.ym1) * 0.5;
    const double v = p.y0 - p.y1;
    const double w = c + v;
    const double A = w + v + (p.y2 - p.y0) * 0.5;
    return (float) (((A * f - (w + A)) * f + c) * f + p.y0);
}

/** The same Catmull-Rom cubic, written as a polynomial in f. */
inline float cubicInterpolatePolynomial (const float* ring, int a, int mask, double f) noexcept
{
    const auto p = CubicPoints::read (ring, a, mask);
    const double a3 = ((p.y0 - p.y1) * 3.0 - p.ym1) * 0.5 + p.y2 * 0.5;
    const double a2 = 2.0 * p.y1 + p.ym1 - (2.5 * p.y0 + p.y2 * 0.5);
    const double a1 = (p.y1 - p.ym1) * 0.5;
    return (float) (((a2 + a3 * f) * f + a1) * f + p.y0);
}
