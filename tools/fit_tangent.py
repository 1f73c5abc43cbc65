#!/usr/bin/env python3
"""Fits the rational approximation of source/engine/dsp/ExactTangent.h and bounds its error.

    tan (y) ~ y * P (z) / Q (z),   z = y * y,   0 <= y <= Y_MAX (just past pi/4),
    P (z) = p0 + p1 z + p2 z^2,    Q (z) = 1 + q1 z + q2 z^2

The fit is a weighted linear least squares for P - f Q on Chebyshev nodes in z, with
f (z) = tan (sqrt z) / sqrt z, iterated so that the weights make it a fit of the relative error
P / Q / f - 1 (each pass divides by the last pass's Q), and then reweighted by Lawson's rule
towards the minimax fit. The coefficients are rounded to doubles, and every bound below is
measured on the rounded ones, with mpmath at 50 digits:

  E_fit    the largest relative error of y P / Q (exact arithmetic, rounded coefficients),
           sampled densely in y and refined around each sampled peak;
  E_eval   a first-order bound on the roundings of the double evaluation (z, z^2, Estrin for
           y P and Q, and the division);
  E_reduce the error the reduction pi/2 - x adds above pi/4 (one rounding of y, and the part of
           pi/2 that the high and low doubles miss), scaled by how much cot amplifies it;
  E_cutoff what the cutoff form adds by taking pi * hz / rate as hz * (pi / rate): the two
           arguments differ by at most 4 roundings, which tan amplifies by 2x / sin 2x, largest
           at the form's top argument pi/2 - CUTOFF_MARGIN.

Needs only Python 3 and mpmath (Debian: python3-mpmath). Prints the C++ constants and bounds:

    python3 tools/fit_tangent.py
"""

import mpmath as mp

mp.mp.dps = 50

NUMERATOR_DEGREE = 2
DENOMINATOR_DEGREE = 2
Y_MAX = mp.mpf("0.7854")          # pi/4 = 0.785398..., with room for the reduction's rounding
Z_MAX = Y_MAX * Y_MAX
NODES = 240
PASSES = 40
LAWSON_FROM = 6

U = mp.mpf(2) ** -53              # unit roundoff of double
CUTOFF_MARGIN = mp.mpf(2) ** -13  # the cutoff form leaves std::tan the last stretch below pi/2


def f (z):
    if z == 0:
        return mp.mpf(1)
    y = mp.sqrt(z)
    return mp.tan(y) / y


def poly (c, z):
    return sum(ci * z ** i for i, ci in enumerate(c))


def fit():
    nodes = [Z_MAX * (1 - mp.cos(mp.pi * (k + mp.mpf(0.5)) / NODES)) / 2 for k in range(NODES)]
    values = [f(z) for z in nodes]
    weights = [mp.mpf(1)] * NODES
    lastQ = [mp.mpf(1)] * NODES
    a, b = NUMERATOR_DEGREE, DENOMINATOR_DEGREE

    for step in range(PASSES):
        rows, rhs = [], []

        for z, fz, w, q in zip(nodes, values, weights, lastQ):
            s = mp.sqrt(w) / (fz * q)
            rows.append([s * z ** i for i in range(a + 1)] + [-s * fz * z ** j for j in range(1, b + 1)])
            rhs.append(s * fz)

        x = mp.qr_solve(mp.matrix(rows), mp.matrix(rhs))[0]
        p = [x[i] for i in range(a + 1)]
        q = [mp.mpf(1)] + [x[a + j] for j in range(1, b + 1)]
        lastQ = [poly(q, z) for z in nodes]

        if step >= LAWSON_FROM:
            errors = [abs(poly(p, z) / poly(q, z) / fz - 1) for z, fz in zip(nodes, values)]
            weights = [w * e for w, e in zip(weights, errors)]
            total = sum(weights)
            weights = [w * NODES / total for w in weights]

    return p, q


def to_double (v):
    return mp.mpf(float(v))


def relative_error (p, q, y):
    if y == 0:
        return abs(p[0] / q[0] - 1)
    return abs(y * poly(p, y * y) / poly(q, y * y) / mp.tan(y) - 1)


def largest_fit_error (p, q):
    samples = 20000
    ys = [Y_MAX * k / samples for k in range(samples + 1)]
    errors = [relative_error(p, q, y) for y in ys]
    largest = max(errors)

    # Refine around each local peak of the sampled error by golden-section search.
    for k in range(1, samples):
        if errors[k] >= errors[k - 1] and errors[k] >= errors[k + 1]:
            lo, hi = ys[k - 1], ys[k + 1]
            for _ in range(60):
                m1 = hi - (hi - lo) * mp.mpf("0.6180339887498949")
                m2 = lo + (hi - lo) * mp.mpf("0.6180339887498949")
                if relative_error(p, q, m1) < relative_error(p, q, m2):
                    lo = m1
                else:
                    hi = m2
            largest = max(largest, relative_error(p, q, (lo + hi) / 2))

    return max(largest, relative_error(p, q, Y_MAX), relative_error(p, q, mp.mpf(0)))


def evaluation_bound (p, q):
    """First-order bound of the roundings in
           z = y*y; z2 = z*z; yP = (y*p0 + (y*p1)*z) + (y*p2)*z2; Q = (1 + q1*z) + q2*z2;
           t = yP / Q
       (the far side divides the other way round: the same operations). Counting the roundings
       each term of yP passes through: y p0 three (its product, two sums), y p1 z five (y*p1,
       z, their product, two sums), y p2 z^2 six (y*p2, z counted twice in z2, z2 itself, the
       product, the last sum); of Q: 1 two, q1 z four, q2 z^2 five. So
       |yP^ - yP| <= 6 u sum |y pi z^i| and |Q^ - Q| <= 5 u sum |qi z^i|, and the division adds
       one. A fused multiply-add only removes roundings, so the bound holds with contraction."""
    worst = mp.mpf(0)

    for k in range(2001):
        z = Z_MAX * k / 2000
        pa = sum(abs(c) * z ** i for i, c in enumerate(p))
        qa = sum(abs(c) * z ** i for i, c in enumerate(q))
        roundings = 6 * U * pa / abs(poly(p, z)) + 5 * U * qa / abs(poly(q, z)) + U
        worst = max(worst, roundings)

    return worst


def reduction_bound():
    """Above pi/4 the code takes y = (PIO2_HI - x) + PIO2_LO. The subtraction is exact (Sterbenz:
       x lies within a factor of two of PIO2_HI); the sum rounds once (u), and PIO2_HI + PIO2_LO
       misses pi/2 by less than half an ulp of PIO2_LO, which is at most that much relative to
       the smallest y, PIO2_LO itself (x <= PIO2_HI). cot amplifies a relative error of y by
       y / (sin y cos y) <= (pi/4) / (1/2) = pi/2 on (0, pi/4]."""
    hi = to_double(mp.pi / 2)
    lo = to_double(mp.pi / 2 - hi)
    missing = abs(mp.pi / 2 - hi - lo) / lo
    return (U + missing) * mp.pi / 2, hi, lo


def cutoff_bound (hi):
    """x = (pi hz) / rate and x' = hz (pi / rate), each with two roundings of relative size at
       most u: x' / x lies within (1 + u)^2 / (1 - u)^2 of 1. tan's relative change per relative
       change of x is x tan' / tan = 2x / sin 2x, increasing on (0, pi/2)."""
    top = hi - CUTOFF_MARGIN
    return ((1 + U) ** 2 / (1 - U) ** 2 - 1) * 2 * top / mp.sin(2 * top)


def hex_double (v):
    return float(v).hex()


def main():
    p, q = fit()
    p = [to_double(c) for c in p]
    q = [mp.mpf(1)] + [to_double(c) for c in q[1:]]

    e_fit = largest_fit_error(p, q)
    e_eval = evaluation_bound(p, q)
    e_reduce, hi, lo = reduction_bound()
    total = e_fit + e_eval + e_reduce
    e_cutoff = cutoff_bound(hi)

    print("// tan (y) ~ y P (z) / Q (z), z = y^2, y in [0, %s]" % mp.nstr(Y_MAX, 6))
    for i, c in enumerate(p):
        print("constexpr double p%d = %s; // %s" % (i, hex_double(c), mp.nstr(c, 17)))
    for i, c in enumerate(q[1:], start=1):
        print("constexpr double q%d = %s; // %s" % (i, hex_double(c), mp.nstr(c, 17)))
    print("constexpr double pio2Hi = %s; // %s" % (hex_double(hi), mp.nstr(hi, 17)))
    print("constexpr double pio2Lo = %s; // %s" % (hex_double(lo), mp.nstr(lo, 17)))
    print()
    print("E_fit    = %s (2^%.2f)" % (mp.nstr(e_fit, 6), float(mp.log(e_fit, 2))))
    print("E_eval   = %s (2^%.2f)" % (mp.nstr(e_eval, 6), float(mp.log(e_eval, 2))))
    print("E_reduce = %s (2^%.2f)" % (mp.nstr(e_reduce, 6), float(mp.log(e_reduce, 2))))
    print("E        = %s (2^%.2f)" % (mp.nstr(total, 6), float(mp.log(total, 2))))
    print("E_cutoff = %s (2^%.2f), E + E_cutoff = %s" % (mp.nstr(e_cutoff, 6), float(mp.log(e_cutoff, 2)),
                                                      mp.nstr(total + e_cutoff, 6)))


if __name__ == "__main__":
    main()
