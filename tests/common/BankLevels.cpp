/*
 * Measures preset levels for the bank tests by rendering held notes through a ProcessorHarness.
 * renderHeld puts the note-ons at sample 0 and the note-offs after holdSeconds, and renders hold
 * plus tail so the release is included. presetLoudnessDb slides a window over channel 0 using
 * prefix sums of squares, chordPeak takes a chord's peak, and median gives the centre the bank's
 * levels are compared against.
 */
#include "common/BankLevels.h"

#include "common/SignalMeasures.h"

#include <algorithm>
#include <cmath>

namespace nemora::test
{
namespace
{
// Each render lasts 4.5 s, which is 216000 samples at 48 kHz.
constexpr double holdSeconds = 2.5, tailSeconds = 2.0;
constexpr double windowSeconds = 0.4, windowStepSeconds = 0.01;

// Rounds to the nearest sample: 0.01 s at 44.1 kHz gives 441.
int samplesOf (const ProcessorHarness& harness, double seconds)
{
    return (int) std::lround (seconds * harness.getSampleRate());
}

juce::AudioBuffer<float> renderHeld (ProcessorHarness& harness, std::initializer_list<int> notes, int velocity, double renderSeconds)
{
    std::vector<TimedMidi> events;

    for (const auto note : notes)
    {
        events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) });
        events.push_back ({ samplesOf (harness, holdSeconds), juce::MidiMessage::noteOff (1, note) });
    }

    return harness.render (samplesOf (harness, renderSeconds), events);
}
} // namespace

double presetLoudnessDb (ProcessorHarness& freshlyLoaded)
{
    const auto buffer = renderHeld (freshlyLoaded, { 60 }, 100, holdSeconds + tailSeconds);
    // At 48 kHz the window is 19200 samples and the step is 480.
    const int window = samplesOf (freshlyLoaded, windowSeconds), step = samplesOf (freshlyLoaded, windowStepSeconds);
    double loudest = 0.0;

    // Running sums in double: a window's power is the sum of its squares.
    std::vector<double> cumulative ((size_t) buffer.getNumSamples() + 1, 0.0);
    const auto* x = buffer.getReadPointer (0);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        cumulative[(size_t) i + 1] = cumulative[(size_t) i] + (double) x[i] * (double) x[i];

    // Each window's mean square takes two prefix sums in constant time. Only whole windows count,
    // so the last partial stretch of the buffer is not measured.
    for (int start = 0; start + window <= buffer.getNumSamples(); start += step)
        loudest = std::max (loudest, (cumulative[(size_t) (start + window)] - cumulative[(size_t) start]) / window);

    // Silence leaves loudest at 0, which reads as the -200 dB floor and not minus infinity.
    return juce::Decibels::gainToDecibels (std::sqrt (loudest), -200.0);
}

float chordPeak (ProcessorHarness& freshlyLoaded)
{
    return peak (renderHeld (freshlyLoaded, { 48, 52, 55, 60, 64, 67 }, 127, holdSeconds + tailSeconds));
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    // The vector is taken by value, so sorting leaves the caller's copy alone. {4,1,3,2} sorts to
    // 1,2,3,4 with middle 2, so the result is 2.5.
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}
} // namespace nemora::test
