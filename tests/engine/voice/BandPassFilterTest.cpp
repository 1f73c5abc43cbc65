#include "common/CaseName.h"
#include "engine/voice/BandPassFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>

using namespace nemora::test;

namespace
{
struct FilterCase
{
    std::string name;
    double rate;
    float resonance;
};

const FilterCase filterCases[] = {
    { "At44100Butterworth", 44100.0, 0.70710678f },
    { "At48000Resonant", 48000.0, 8.0f },
    { "At96000Broad", 96000.0, 0.3f },
};

std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

void PrintTo (const FilterCase& c, std::ostream* out) { *out << c.name; }

class BandPassFilterAgainstFramework : public testing::TestWithParam<FilterCase> {};

// The framework's state-variable filter is the reference: the voice's filter must give the
// same samples bit for bit while its cutoff moves at every sample, over the whole band.
TEST_P (BandPassFilterAgainstFramework, GivesTheSameSamplesWhileTheCutoffSweeps)
{
    const auto& c = GetParam();
    juce::dsp::StateVariableTPTFilter<float> reference;
    reference.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
    reference.prepare ({ c.rate, 512, 1 });
    reference.setResonance (c.resonance);

    BandPassFilter filter;
    filter.prepare (c.rate);
    filter.setResonance (c.resonance);

    std::mt19937 random (42);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const int samples = (int) c.rate * 4;
    const double lowest = 20.0, highest = c.rate * 0.5 - 10.0;

    for (int i = 0; i < samples; ++i)
    {
        // Up and down the band exponentially, twice, so that each cutoff is a new float.
        const double phase = std::fmod (2.0 * i / samples, 1.0);
        const double position = phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
        const float cutoff = (float) (lowest * std::pow (highest / lowest, position));
        reference.setCutoffFrequency (cutoff);
        filter.setCutoffFrequency (cutoff);

        const float x = noise (random);
        const float expected = reference.processSample (0, x);
        const float actual = filter.processSample (x);

        ASSERT_EQ (bitsOf (actual), bitsOf (expected)) << "sample " << i << ", cutoff " << cutoff << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, BandPassFilterAgainstFramework, testing::ValuesIn (filterCases), CaseName());
} // namespace
