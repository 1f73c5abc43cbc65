// Times the band filters' tangent against the expression it replaces bit for bit,
// static_cast<float> (std::tan (pi * cutoff / rate)), in nanoseconds per call, on cutoffs spread
// at random over the band and on a slow sweep as a modulated cutoff makes. "Throughput" calls
// one after another on independent cutoffs; "latency" feeds each result into the next cutoff
// (by a zero-valued product the compiler cannot drop), as the voice's chain from envelope to
// filter does. Also prints the share of calls that fall back to std::tan.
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

std::vector<float> randomCutoffs()
{
    std::mt19937_64 random (1);
    std::uniform_real_distribution<double> position (0.0, 1.0);
    std::vector<float> cutoffs (8192);

    // Spread evenly in pitch from 20 Hz to 10 Hz below Nyquist.
    for (auto& c : cutoffs)
        c = (float) (20.0 * std::pow ((rate * 0.5 - 10.0) / 20.0, position (random)));

    return cutoffs;
}

std::vector<float> sweptCutoffs()
{
    std::vector<float> cutoffs (8192);

    for (size_t i = 0; i < cutoffs.size(); ++i)
        cutoffs[i] = (float) (2000.0 * std::pow (4.0, std::sin ((double) i * 0.002)));

    return cutoffs;
}

template <typename Tangent>
double throughput (const std::vector<float>& cutoffs, Tangent tangent)
{
    float sum = 0.0f;
    const auto start = std::chrono::steady_clock::now();

    for (int r = 0; r < repeats; ++r)
        for (float c : cutoffs)
            sum += tangent (c);

    const auto end = std::chrono::steady_clock::now();

    if (sum == 1.0f) // keeps the sum, and so the calls, alive
        std::printf (" ");

    return std::chrono::duration<double, std::nano> (end - start).count() / ((double) repeats * (double) cutoffs.size());
}

template <typename Tangent>
double latency (const std::vector<float>& cutoffs, Tangent tangent)
{
    float last = 0.0f;
    const float zero = cutoffs[0] < 0.0f ? 1.0f : 0.0f; // 0, unknown to the compiler
    const auto start = std::chrono::steady_clock::now();

    for (int r = 0; r < repeats; ++r)
        for (float c : cutoffs)
            last = tangent (c + zero * last);

    const auto end = std::chrono::steady_clock::now();

    if (last == 1.0f)
        std::printf (" ");

    return std::chrono::duration<double, std::nano> (end - start).count() / ((double) repeats * (double) cutoffs.size());
}

double fallbackPercent (const std::vector<float>& cutoffs, const CutoffTangent& tangent)
{
    int declined = 0;

    for (float c : cutoffs)
    {
        float result;
        declined += tangent.tryFast (c, result) ? 0 : 1;
    }

    return 100.0 * declined / (double) cutoffs.size();
}
} // namespace

int main()
{
    struct Case
    {
        const char* name;
        std::vector<float> cutoffs;
    };

    const Case cases[] = { { "random cutoffs, 20 Hz .. Nyquist - 10 Hz", randomCutoffs() },
                           { "swept cutoff, 1 .. 8 kHz", sweptCutoffs() } };

    const CutoffTangent fast (rate);
    const auto library = [] (float c) { return static_cast<float> (std::tan (3.141592653589793 * c / rate)); };
    const auto replacement = [&fast] (float c) { return fast (c); };

    std::printf ("at %.0f Hz, ns per call     throughput: std::tan  CutoffTangent    latency: std::tan  CutoffTangent  fallback %%\n", rate);

    for (const auto& c : cases)
        std::printf ("%-40s %20.2f %14.2f %19.2f %14.2f %11.3f\n", c.name,
                     throughput (c.cutoffs, library), throughput (c.cutoffs, replacement),
                     latency (c.cutoffs, library), latency (c.cutoffs, replacement),
                     fallbackPercent (c.cutoffs, fast));

    return 0;
}
