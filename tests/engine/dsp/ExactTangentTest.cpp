#include "common/CaseName.h"
#include "engine/dsp/ExactTangent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace nemora::test;

namespace
{
constexpr double pio2 = 1.5707963267948966; // the double nearest pi/2, just below it
constexpr double pio4 = 0.7853981633974483;
constexpr double inf = std::numeric_limits<double>::infinity();

std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

/** Every argument where a result differs in any bit (NaNs included) from the expected one,
    told as the first such argument and the count. */
struct Differences
{
    long count = 0;
    double first = 0.0;

    void compare (float actual, float expected, double argument)
    {
        if (bitsOf (actual) != bitsOf (expected) && count++ == 0)
            first = argument;
    }

    /** tangentAsFloat against static_cast<float> (std::tan (x)). */
    void check (double x) { compare (tangentAsFloat (x), static_cast<float> (std::tan (x)), x); }
};

std::ostream& operator<< (std::ostream& out, const Differences& d)
{
    return out << d.count << " differences, the first at " << std::hexfloat << d.first << std::defaultfloat
               << " (" << d.first << ")";
}

//==============================================================================
struct SweepCase
{
    std::string name;
    void (*forEach) (Differences&);
};

void everyDoubleAround (Differences& d, double centre, int stepsEachWay)
{
    double up = centre, down = centre;
    d.check (centre);

    for (int i = 0; i < stepsEachWay; ++i)
    {
        d.check (up = std::nextafter (up, inf));
        d.check (down = std::nextafter (down, -inf));
    }
}

const SweepCase sweepCases[] = {
    { "EvenlyAcrossZeroToHalfPi", [] (Differences& d)
      {
          constexpr int n = 4'000'000;
          for (int i = 0; i < n; ++i)
              d.check ((i + 0.5) * (pio2 / n));
      } },
    { "EveryDoubleAroundQuarterPi", [] (Differences& d) { everyDoubleAround (d, pio4, 300'000); } },
    { "EveryDoubleAroundHalfPi", [] (Differences& d) { everyDoubleAround (d, pio2, 300'000); } },
    { "GeometricallyTowardsZero", [] (Differences& d)
      {
          // From 1e-300 to 0.1 in equal ratios, through the fast path's lower limit.
          constexpr int n = 1'000'000;
          for (int i = 0; i <= n; ++i)
              d.check (std::pow (10.0, -300.0 + 299.0 * i / n));
          everyDoubleAround (d, 0x1p-500, 1000);
      } },
    { "GeometricallyTowardsHalfPi", [] (Differences& d)
      {
          // pi/2 - x from 0.1 down to 1e-15, where the far side's reduction does all the work.
          constexpr int n = 1'000'000;
          for (int i = 0; i <= n; ++i)
              d.check (pio2 - std::pow (10.0, -1.0 - 14.0 * i / n));
      } },
    { "RandomInZeroToHalfPi", [] (Differences& d)
      {
          std::mt19937_64 random (20261213);
          std::uniform_real_distribution<double> x (0.0, pio2);
          for (int i = 0; i < 2'000'000; ++i)
              d.check (x (random));
      } },
    { "RandomBitPatterns", [] (Differences& d)
      {
          // Any double at all: negative, huge, subnormal, infinite, NaN.
          std::mt19937_64 random (7);
          for (int i = 0; i < 1'000'000; ++i)
          {
              const std::uint64_t bits = random();
              double x;
              std::memcpy (&x, &bits, sizeof (x));
              d.check (x);
          }
      } },
    { "SpecialValues", [] (Differences& d)
      {
          for (double x : { 0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                            -0.5, 3.141592653589793, 2.0, 1e300, pio4, pio2 })
              d.check (x);
      } },
};

void PrintTo (const SweepCase& c, std::ostream* out) { *out << c.name; }

class TangentSweep : public testing::TestWithParam<SweepCase> {};

TEST_P (TangentSweep, GivesStdTanRoundedToFloatBitForBit)
{
    Differences d;
    GetParam().forEach (d);
    EXPECT_EQ (d.count, 0) << d;
}

INSTANTIATE_TEST_SUITE_P (Cases, TangentSweep, testing::ValuesIn (sweepCases), CaseName());

//==============================================================================
// The band filters' g, static_cast<float> (std::tan (pi * cutoff / rate)) for float cutoffs,
// from CutoffTangent and from tangentAsFloat on the same argument: a stride through all float
// cutoffs from 1 Hz to the rate itself (past Nyquist the tangent turns negative and std::tan
// answers), and every float cutoff near a quarter of the rate, where the fast path changes
// side, and near Nyquist, where CutoffTangent leaves the last few hertz to std::tan.
struct RateCase
{
    std::string name;
    double rate;
};

const RateCase rateCases[] = { { "At44100", 44100.0 }, { "At48000", 48000.0 }, { "At88200", 88200.0 },
                               { "At96000", 96000.0 }, { "At192000", 192000.0 } };

void PrintTo (const RateCase& c, std::ostream* out) { *out << c.name; }

class TangentOfFilterCutoffs : public testing::TestWithParam<RateCase> {};

TEST_P (TangentOfFilterCutoffs, GivesStdTanRoundedToFloatBitForBit)
{
    const double rate = GetParam().rate;
    const CutoffTangent tangent (rate);
    Differences ofCutoff, ofArgument;

    const auto check = [&] (float cutoff)
    {
        const double x = 3.141592653589793 * cutoff / rate;
        const float expected = static_cast<float> (std::tan (x));
        ofCutoff.compare (tangent (cutoff), expected, cutoff);
        ofArgument.compare (tangentAsFloat (x), expected, x);
    };

    for (float cutoff = 1.0f; cutoff <= (float) rate; cutoff = std::nextafter (cutoff + cutoff * 0x1p-22f, 1e9f))
        check (cutoff);

    for (const float centre : { (float) (rate / 4.0), (float) (rate / 2.0) })
    {
        float up = centre, down = centre;

        for (int i = 0; i < 200'000; ++i)
        {
            check (up = std::nextafter (up, 1e9f));
            check (down = std::nextafter (down, 0.0f));
        }
    }

    EXPECT_EQ (ofCutoff.count, 0) << "CutoffTangent: " << ofCutoff << " Hz";
    EXPECT_EQ (ofArgument.count, 0) << "tangentAsFloat: " << ofArgument;
}

// Float cutoffs whose std::tan (pi * cutoff / rate) lies within 2^-40 of a float rounding
// midpoint, found by search: closer than the fast path can tell, so it must decline there.
TEST_P (TangentOfFilterCutoffs, FallsBackNearFloatMidpointsAndGivesStdTansFloat)
{
    const double rate = GetParam().rate;
    const CutoffTangent tangent (rate);
    std::vector<float> nearMidpoints;

    for (float cutoff = 20.0f; cutoff < (float) (rate / 2.0 - 10.0); cutoff = std::nextafter (cutoff + cutoff * 0x1p-19f, 1e9f))
    {
        const double t = std::tan (3.141592653589793 * cutoff / rate);
        const float below = static_cast<float> (t);
        const float other = (double) below < t ? std::nextafter (below, 1e30f) : std::nextafter (below, 0.0f);
        const double midpoint = 0.5 * ((double) below + (double) other);

        if (std::abs (t - midpoint) < midpoint * 0x1p-40)
            nearMidpoints.push_back (cutoff);
    }

    ASSERT_FALSE (nearMidpoints.empty());
    Differences d;

    for (const float cutoff : nearMidpoints)
    {
        float fast;
        EXPECT_FALSE (tangent.tryFast (cutoff, fast)) << "the fast path decided at " << cutoff << " Hz";
        d.compare (tangent (cutoff), static_cast<float> (std::tan (3.141592653589793 * cutoff / rate)), cutoff);
    }

    EXPECT_EQ (d.count, 0) << d << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Cases, TangentOfFilterCutoffs, testing::ValuesIn (rateCases), CaseName());

//==============================================================================
// Inputs whose tangent lies at a float rounding midpoint m: x = atan (m). Up to m = 1e4,
// tan (x) is within 4e-12 of m relatively (atan is within an ulp, and tan's slope there is
// at most 1.6e4 times its value per relative step of x), far closer than the approximation can
// tell, so the fast path must decline and std::tan decide. Beyond, a step of x moves tan (x)
// by more than the fast path's margin, so only the result is checked.
struct MidpointCase
{
    std::string name;
    float from, to;
    bool fastPathDeclines;
};

const MidpointCase midpointCases[] = {
    { "Tiny", 1e-30f, 1e-6f, true },
    { "BelowQuarterPi", 1e-6f, 1.0f, true },
    { "AboveQuarterPi", 1.0f, 1e4f, true },
    { "NearHalfPi", 1e4f, 1e15f, false },
};

void PrintTo (const MidpointCase& c, std::ostream* out) { *out << c.name; }

class TangentAtFloatMidpoints : public testing::TestWithParam<MidpointCase> {};

TEST_P (TangentAtFloatMidpoints, FallsBackToStdTanAndGivesItsFloat)
{
    const auto& c = GetParam();
    constexpr int n = 100'000;
    Differences d;
    long accepted = 0;
    double firstAccepted = 0.0;

    for (int i = 0; i <= n; ++i)
    {
        const float below = (float) (c.from * std::pow ((double) c.to / c.from, (double) i / n));
        const double midpoint = 0.5 * ((double) below + (double) std::nextafter (below, 1e30f));
        const double x = std::atan (midpoint);
        float fast;

        if (tryFastTangentAsFloat (x, fast) && accepted++ == 0)
            firstAccepted = x;

        d.check (x);
    }

    EXPECT_EQ (d.count, 0) << d;

    if (c.fastPathDeclines)
    {
        EXPECT_EQ (accepted, 0) << "the fast path decided at x = " << std::hexfloat << firstAccepted;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, TangentAtFloatMidpoints, testing::ValuesIn (midpointCases), CaseName());
} // namespace
