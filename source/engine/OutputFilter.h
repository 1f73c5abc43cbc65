#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** The output stage: mono sum, fixed low-pass and dip, optional notch, high-pass with
    make-up gain; writes one filtered signal to both channels. */
class OutputFilter
{
public:
    OutputFilter() = default;

    void prepareOutputFilter (double sampleRate);
    void processOutputFilter (juce::AudioBuffer<float>& buffer) noexcept;

    float hpAmount = 0.0f;
    bool notchOn = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> notchFreq { 109.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> hpFreq { 40.0f };
    double sampleRate = 44100.0;
};
