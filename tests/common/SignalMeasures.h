#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nemora::test
{
/** True when every sample is finite and no sample is a denormal. */
bool allFiniteAndNormal (const juce::AudioBuffer<float>& buffer);

/** True when every sample is finite. */
bool allFinite (const juce::AudioBuffer<float>& buffer);

/** The first sample at which the bits of either of the first two channels differ, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** The largest step from one sample to the next over the first two channels, for the samples
    in [from, to) (each against the one before it), clipped to the buffer. */
float largestStep (const juce::AudioBuffer<float>& buffer, int from, int to);

/** Largest absolute sample over all channels in [start, start + length). */
float peak (const juce::AudioBuffer<float>& buffer, int start = 0, int length = -1);

/** Root mean square of one channel over [start, start + length). */
float rms (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1);

/** True when the two channels hold exactly the same samples. */
bool channelsIdentical (const juce::AudioBuffer<float>& buffer);

/** Index of the first sample whose magnitude exceeds threshold, or -1. */
int firstSampleAbove (const juce::AudioBuffer<float>& buffer, int channel, float threshold);

/** Fundamental frequency of one channel over [start, start + length), from the mean distance
    between rising zero crossings (interpolated). 0 when fewer than two crossings. */
double zeroCrossingFrequency (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate,
                              int start = 0, int length = -1);

/** Amplitude of the component at `frequency` (single-bin DFT with a Hann window). */
double toneAmplitude (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate, double frequency,
                      int start = 0, int length = -1);

/** Sine-equivalent amplitude of everything between lowHz and highHz: the power of the
    Hann-windowed DFT bins in the band, so that sidebands (a tone that wobbles or is
    crossfaded) count as well as the tone itself. */
double bandAmplitude (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate, double lowHz, double highHz,
                      int start = 0, int length = -1);

/** Frequency of the strongest component within searchCents of nearHz: a search in steps of one
    cent with toneAmplitude, refined by a parabola through the best three steps. It finds where
    a partial really lies (the fundamental of a rich tone) without being misled by beats. */
double strongestFrequencyNear (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate, double nearHz,
                               double searchCents, int start = 0, int length = -1);

/** Writes the buffer as a 32-bit float WAV for listening; returns the file written. */
juce::File writeWav (const juce::AudioBuffer<float>& buffer, double sampleRate, const juce::String& name);
} // namespace nemora::test
