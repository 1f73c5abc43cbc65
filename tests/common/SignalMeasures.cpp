/*
 * Measures rendered audio without changing it: sample checks, bit-exact and step comparisons,
 * levels and frequency estimates. Throughout, a negative length means everything from start to the
 * buffer's end. The spectral tools build on one another. toneAmplitude is one Hann-windowed DFT
 * bin. bandAmplitude sums such bins across a band. strongestFrequencyNear searches them cent by
 * cent. writeWav saves a buffer to listen to.
 */
#include "common/SignalMeasures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nemora::test
{
namespace
{
int lengthOr (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    // Any negative length, not only -1, means the rest: 1000 samples read from 200 give 800.
    return length < 0 ? buffer.getNumSamples() - start : length;
}
} // namespace

bool allFiniteAndNormal (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]) || std::fpclassify (samples[i]) == FP_SUBNORMAL)
                return false;
    }

    return true;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                return false;
    }

    return true;
}

int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // memcmp compares bit patterns, so 0.0 and -0.0 differ while two NaNs with identical bits
    // match. Only channels 0 and 1 are read.
    const int length = std::min (a.getNumSamples(), b.getNumSamples());

    for (int i = 0; i < length; ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (std::memcmp (a.getReadPointer (channel, i), b.getReadPointer (channel, i), sizeof (float)) != 0)
                return i;

    // When every shared sample matches but the lengths differ, the first sample past the shorter
    // buffer is the difference: lengths 100 and 120 give 100.
    return a.getNumSamples() == b.getNumSamples() ? -1 : length;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    float largest = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = std::max (1, from); i < std::min (to, buffer.getNumSamples()); ++i)
            largest = std::max (largest, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));

    return largest;
}

float peak (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    float result = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        result = std::max (result, buffer.getMagnitude (channel, start, lengthOr (buffer, start, length)));

    return result;
}

float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    return buffer.getRMSLevel (channel, start, lengthOr (buffer, start, length));
}

bool channelsIdentical (const juce::AudioBuffer<float>& buffer)
{
    // Reads channels 0 and 1, so the buffer needs at least two. The test is ==, so 0.0 equals -0.0
    // here, unlike in firstDifference.
    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (left[i] != right[i])
            return false;

    return true;
}

int firstSampleAbove (const juce::AudioBuffer<float>& buffer, int channel, float threshold)
{
    const auto* samples = buffer.getReadPointer (channel);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (samples[i]) > threshold)
            return i;

    return -1;
}

double zeroCrossingFrequency (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate, int start, int length)
{
    const auto* x = buffer.getReadPointer (channel);
    const int end = start + lengthOr (buffer, start, length);
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = start + 1; i < end; ++i)
    {
        // Only rising crossings (negative to non-negative) count, so there is one per cycle.
        // Linear interpolation places the zero between the two samples: with -0.2 then 0.6, it
        // lies 0.25 past i - 1.
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double where = (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]);

            if (first < 0.0)
                first = where;

            last = where;
            ++crossings;
        }
    }

    if (crossings < 2)
        return 0.0;

    // The cycles between the first and last crossing are divided by their distance. Five crossings
    // spanning 400 samples at 48000 Hz give 48000 × 4 / 400 = 480 Hz.
    return sampleRate * (crossings - 1) / (last - first);
}

double toneAmplitude (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate, double frequency, int start, int length)
{
    const auto* x = buffer.getReadPointer (channel);
    const int n = lengthOr (buffer, start, length);
    double re = 0.0, im = 0.0, windowSum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        // A Hann window over n points; it divides by n - 1, so it needs at least two samples.
        const double window = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (n - 1));
        const double phase = 2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate;
        re += window * x[start + i] * std::cos (phase);
        im -= window * x[start + i] * std::sin (phase);
        windowSum += window;
    }

    // Dividing by the window's sum undoes its loss of gain. The factor 2 restores the half of a
    // real sine that lies at the negative frequency. So a sine of amplitude 0.5 exactly on the
    // frequency reads close to 0.5.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

double bandAmplitude (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate, double lowHz, double highHz,
                      int start, int length)
{
    const int n = lengthOr (buffer, start, length);
    // Bins are spaced sampleRate / n apart, as in an n-point DFT. With 48000 Hz over 4800 samples
    // the spacing is 10 Hz, so a 95 to 125 Hz band sums the bins at 100, 110 and 120 Hz.
    const double binWidth = sampleRate / n;
    double sumOfSquares = 0.0;

    for (auto bin = (int) std::ceil (lowHz / binWidth); bin * binWidth <= highHz; ++bin)
        sumOfSquares += std::pow (toneAmplitude (buffer, channel, sampleRate, bin * binWidth, start, n), 2.0);

    // A tone on a bin shows in three Hann bins with amplitudes 1, 1/2, 1/2: 1.5 in power.
    return std::sqrt (sumOfSquares / 1.5);
}

double strongestFrequencyNear (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate, double nearHz,
                               double searchCents, int start, int length)
{
    const int n = lengthOr (buffer, start, length);
    // The search covers whole cents from -steps to +steps, with searchCents rounded up: 30.2
    // searches ±31. Only a strictly larger amplitude replaces the best, so a tie keeps the lower
    // cent.
    const auto steps = (int) std::ceil (searchCents);
    const auto amplitudeAt = [&] (int cents)
    {
        return toneAmplitude (buffer, channel, sampleRate, nearHz * std::exp2 (cents / 1200.0), start, n);
    };

    int best = -steps;
    double bestAmplitude = amplitudeAt (best);

    for (int cents = -steps + 1; cents <= steps; ++cents)
    {
        if (const auto amplitude = amplitudeAt (cents); amplitude > bestAmplitude)
        {
            best = cents;
            bestAmplitude = amplitude;
        }
    }

    double offset = 0.0;

    // Refinement needs a neighbour on each side, so a best at either end of the search is returned
    // unrefined. The parabola's vertex lies 0.5 × (below − above) / curvature from best; since
    // best is the largest of the three, this stays within ±0.5. For example, 0.8, 1.0 and 0.9 give
    // a curvature of -0.3 and an offset of +0.17 cents.
    if (best > -steps && best < steps)
    {
        const double below = amplitudeAt (best - 1), above = amplitudeAt (best + 1);
        const double curvature = below - 2.0 * bestAmplitude + above;
        offset = curvature < 0.0 ? 0.5 * (below - above) / curvature : 0.0;
    }

    return nearHz * std::exp2 ((best + offset) / 1200.0);
}

juce::File writeWav (const juce::AudioBuffer<float>& buffer, double sampleRate, const juce::String& name)
{
    // NEMORA_TEST_OUTPUT picks the folder; without it, the system's temporary folder is used.
    const char* folderName = std::getenv ("NEMORA_TEST_OUTPUT");
    const auto folder = folderName != nullptr ? juce::File (folderName)
                                              : juce::File::getSpecialLocation (juce::File::tempDirectory);
    folder.createDirectory();

    const auto file = folder.getChildFile (name).withFileExtension ("wav");
    // JUCE's FileOutputStream appends to an existing file, so any older file of this name is
    // deleted first.
    file.deleteFile();

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file),
                                                                             sampleRate,
                                                                             (unsigned int) buffer.getNumChannels(),
                                                                             32, {}, 0));
    // When no writer could be made, nothing is written, and the returned file may not exist.
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());

    return file;
}
} // namespace nemora::test
