/*
 * Builds synthetic test buffers (a sine, seeded noise and a single impulse), each with the number
 * of channels asked for.
 */
#include "common/TestSignals.h"

#include <cmath>

namespace nemora::test
{
juce::AudioBuffer<float> makeSine (int numSamples, double sampleRate, double frequency, float amplitude, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // Phase advance per sample: 441 Hz at 44100 Hz gives twoPi / 100, one cycle every 100 samples.
    const double step = juce::MathConstants<double>::twoPi * frequency / sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        // Computed once per sample and copied to every channel, so all channels match.
        const auto value = amplitude * (float) std::sin (step * i);

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample (channel, i, value);
    }

    return buffer;
}

juce::AudioBuffer<float> makeNoise (int numSamples, float amplitude, int numChannels, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // One generator feeds the channels in turn, so each channel continues the sequence and differs
    // from the others.
    juce::Random random (seed);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

juce::AudioBuffer<float> makeImpulse (int numSamples, int position, float amplitude, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // The buffer's constructor leaves its samples uncleared, and only one sample per channel is
    // written here.
    buffer.clear();

    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample (channel, position, amplitude);

    return buffer;
}
} // namespace nemora::test
