#pragma once

#include <cmath>

namespace exact_tangent
{
// tan (y) ~ y P (y^2) / Q (y^2) on 0 <= y <= 0.7854 (just past pi/4), fitted for the smallest
// largest relative error by tools/fit_tangent.py, which prints these constants and the bounds
// quoted below. The hexadecimal literals are the doubles themselves. Degree 2 over 2 leaves
// about 0.3 % of the filters' arguments to std::tan; 1 over 2 errs near 1e-8 and would leave it
// most of them, and 2 over 3 would lengthen the chain for a share already too small to matter.
inline constexpr double p0 = 0x1.0000000018492p+0;   //  1.0000000000220877
inline constexpr double p1 = -0x1.c822eefe13129p-4;  // -0.11136144024311946
inline constexpr double p2 = 0x1.19d869a002803p-10;  //  0.0010751547306449012
inline constexpr double q1 = -0x1.c75e10f84d187p-2;  // -0.44469477191457724
inline constexpr double q2 = 0x1.05b54327c50b5p-6;   //  0.015973392087361222

// pi/2 as a high double (the one nearest pi/2, just below it) and the low part it misses.
inline constexpr double pio2Hi = 0x1.921fb54442d18p+0;
inline constexpr double pio2Lo = 0x1.1a62633145c07p-54;
inline constexpr double pio4 = 0.5 * pio2Hi;

// Below this the fast path would meet subnormal products; std::tan is quick there anyway.
inline constexpr double smallest = 0x1p-500;

/* The relative error of the approximation t against the exact tangent of the double x is at
   most E = 2.21e-11 (2^-35.4): the fit 2.2088e-11, the roundings of the evaluation 1.85e-15, the
   reduction pi/2 - x above pi/4 2.13e-16 (the script derives each). std::tan is within an ulp of
   double, 2^-52. So with d = 2^-33 = 1.16e-10, about five times E,
       (1 + E) (1 - d) (1 + 2^-53) < 1 - 2^-52  and  (1 - E) (1 + d) (1 - 2^-53) > 1 + 2^-52:
   the products t (1 - d) and t (1 + d), each rounded once, lie below and above std::tan's
   result. Rounding to float is monotonic, so when both products round to the same float,
   std::tan's result rounds to that float too. 1 - d and 1 + d are exact doubles.

   The code is plain additions, multiplications and one division. Where a compiler fuses a
   multiply and an add (GCC on x86-64 without -march has no FMA to fuse into), the evaluation
   only loses roundings, so the bound E holds either way; the check's products have no add to
   fuse with. */
inline constexpr double d = 0x1p-33;

/* CutoffTangent takes the argument pi * hz / rate as hz * (pi / rate): two roundings, as the
   division has, but different ones, so its x' lies within 4 units of roundoff, 2^-51, of the
   x std::tan is given. tan moves by 2x / sin 2x times a relative change of x, which grows
   towards pi/2; below pi/2 - 2^-13 it is at most 12868, so tan (x') lies within 5.7e-12 of
   tan (x), and E + 5.7e-12 = 2.78e-11 (the script prints it) is still under a quarter of d.
   Above, and at the top 1.7 Hz (44.1 kHz) to 7.5 Hz (192 kHz) of the band, std::tan answers. */
inline constexpr double cutoffMargin = 0x1p-13;

/** The approximation and its check, for smallest <= x <= pio2Hi. */
inline bool bracketTangent (double x, float& result) noexcept
{
    // Above pi/4, tan (x) = 1 / tan (pi/2 - x); pio2Hi - x is exact (x lies within a factor of
    // two of pio2Hi), so y has one rounding.
    const bool far = x > pio4;
    const double y = far ? (pio2Hi - x) + pio2Lo : x;

    // Estrin's form, y folded into P's coefficients: y P and Q side by side, each a chain of
    // four operations from y, so that the division starts early.
    const double z = y * y;
    const double z2 = z * z;
    const double yp = (y * p0 + (y * p1) * z) + (y * p2) * z2;
    const double q = (1.0 + q1 * z) + q2 * z2;
    const double t = far ? q / yp : yp / q;

    // t (1 - d) <= t <= t (1 + d) after rounding too, so when the two bounds round to one
    // float, t rounds to it: the result need not wait for the check.
    result = static_cast<float> (t);
    const float below = static_cast<float> (t * (1.0 - d));
    const float above = static_cast<float> (t * (1.0 + d));
    return below == above;
}
} // namespace exact_tangent

/** The fast path alone: true, with static_cast<float> (std::tan (x)) in `result`, when the
    rational approximation, widened on both sides by more than its own error and std::tan's,
    rounds to one float; false near a float rounding midpoint, where the approximation cannot
    tell which float std::tan's result rounds to, and outside 0 < x < pi/2. */
inline bool tryFastTangentAsFloat (double x, float& result) noexcept
{
    using namespace exact_tangent;
    return x >= smallest && x <= pio2Hi && bracketTangent (x, result);
}

/** static_cast<float> (std::tan (x)), the same float for every x, mostly without calling
    std::tan: the fast path where it decides, std::tan itself elsewhere. */
inline float tangentAsFloat (double x) noexcept
{
    float result = 0.0f;

    if (tryFastTangentAsFloat (x, result))
        return result;

    return static_cast<float> (std::tan (x));
}

/** static_cast<float> (std::tan (3.141592653589793 * hz / rate)) for one rate, the same float
    for every hz, as the band filters' g: the fast path on hz * (pi / rate), which spares the
    division, where it decides, and the expression itself elsewhere. */
class CutoffTangent
{
public:
    explicit CutoffTangent (double sampleRate) noexcept
        : rate (sampleRate), piOverRate (3.141592653589793 / sampleRate)
    {
    }

    /** The fast path alone, as tryFastTangentAsFloat. */
    bool tryFast (float hz, float& result) const noexcept
    {
        using namespace exact_tangent;
        const double x = static_cast<double> (hz) * piOverRate;
        return x >= smallest && x <= pio2Hi - cutoffMargin && bracketTangent (x, result);
    }

    float operator() (float hz) const noexcept
    {
        float result = 0.0f;

        if (tryFast (hz, result))
            return result;

        return static_cast<float> (std::tan (3.141592653589793 * hz / rate));
    }

private:
    double rate, piOverRate;
};
