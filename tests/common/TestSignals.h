#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nemora::test
{
/** A sine of `frequency` Hz and `amplitude` on every channel. */
juce::AudioBuffer<float> makeSine (int numSamples, double sampleRate, double frequency, float amplitude, int numChannels = 2);

/** Uniform white noise in [-amplitude, amplitude], a different sequence on each channel,
    the same for the same seed. */
juce::AudioBuffer<float> makeNoise (int numSamples, float amplitude, int numChannels = 2, juce::int64 seed = 1);

/** A single sample of `amplitude` at `position` on every channel, silence elsewhere. */
juce::AudioBuffer<float> makeImpulse (int numSamples, int position, float amplitude = 1.0f, int numChannels = 2);
} // namespace nemora::test
