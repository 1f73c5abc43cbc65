// Times the band filters' tangent, tangentAsFloat, against static_cast<float> (std::tan (x)),
// which it replaces bit for bit, in nanoseconds per call, on the arguments pi * cutoff / rate
// that the filters meet: cutoffs spread at random over the band, and a slow sweep as a
// modulated cutoff makes. Also prints the share of calls that fall back to std::tan.
// Run it from a Release build, pinned to one core:
//     taskset -c 2 build/bench/NemoraTangentBench
#include "engine/dsp/ExactTangent.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
constexpr int repeats = 2000;

std::vector<double> randomCutoffs()
{
    std::mt19937_64 random (1);
    std::uniform_real_distribution<double> position (0.0, 1.0);
    std::vector<double> xs (8192);

    // Spread evenly in pitch from 20 Hz to 10 Hz below Nyquist.
    for (auto& x : xs)
        x = 3.141592653589793 * (float) (20.0 * std::pow ((rate * 0.5 - 10.0) / 20.0, position (random))) / rate;

    return xs;
}

std::vector<double> sweptCutoffs()
{
    std::vector<double> xs (8192);

    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = 3.141592653589793 * (float) (2000.0 * std::pow (4.0, std::sin ((double) i * 0.002))) / rate;

    return xs;
}

template <typename Tangent>
double nanosecondsPerCall (const std::vector<double>& xs, Tangent tangent)
{
    float sum = 0.0f;
    const auto start = std::chrono::steady_clock::now();

    for (int r = 0; r < repeats; ++r)
        for (double x : xs)
            sum += tangent (x);

    const auto end = std::chrono::steady_clock::now();

    // Keeps the sum, and so the calls, alive.
    if (sum == 1.0f)
        std::printf (" ");

    return std::chrono::duration<double, std::nano> (end - start).count() / ((double) repeats * (double) xs.size());
}

double fallbackPercent (const std::vector<double>& xs)
{
    int declined = 0;

    for (double x : xs)
    {
        float result;
        declined += tryFastTangentAsFloat (x, result) ? 0 : 1;
    }

    return 100.0 * declined / (double) xs.size();
}
} // namespace

int main()
{
    struct Case
    {
        const char* name;
        std::vector<double> xs;
    };

    const Case cases[] = { { "random cutoffs, 20 Hz .. Nyquist, 44.1 kHz", randomCutoffs() },
                           { "swept cutoff, 1 .. 8 kHz, 44.1 kHz", sweptCutoffs() } };

    std::printf ("%-44s %12s %15s %11s\n", "case", "std::tan ns", "tangentAsFloat", "fallback %");

    for (const auto& c : cases)
    {
        const double library = nanosecondsPerCall (c.xs, [] (double x) { return static_cast<float> (std::tan (x)); });
        const double fast = nanosecondsPerCall (c.xs, [] (double x) { return tangentAsFloat (x); });
        std::printf ("%-44s %12.2f %15.2f %11.3f\n", c.name, library, fast, fallbackPercent (c.xs));
    }

    return 0;
}
