#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** The output stage: mono sum, fixed 12 kHz low-pass and broad 2 kHz dip, optional notch,
    high-pass with make-up gain; writes one filtered signal to both channels. */
class OutputFilter
{
public:
    OutputFilter();

    void prepareOutputFilter (double sampleRate);

    /** Filters the first two channels of the block in place; both come out equal. */
    void processOutputFilter (juce::AudioBuffer<float>& buffer) noexcept;

    /** The highest corner any filter of the stage may have at `rate`: far enough below
        Nyquist that every pole stays well inside the unit circle. */
    static double highestCorner (double rate) noexcept { return 0.45 * rate; }

    // Set by the block processing before each block.
    float hpAmount = 0.0f;                      // "hp filter" normalised through its skew
    bool notchOn = false;

    using Filter = juce::dsp::IIR::Filter<float>;
    Filter lowPass12k, dip2k, notch, highPass;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> notchFreq { 109.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> hpFreq { 40.0f };

    double sampleRate = 44100.0;                // set by the block processing

private:
    /** New notch and high-pass coefficients when their frequency or the rate moved. */
    void updateMovingFilters (float notchHz, float highPassHz) noexcept;

    double usableRate() const noexcept;

    // The values the moving filters' coefficients were last made for.
    float notchMadeFor = -1.0f, highPassMadeFor = -1.0f;
    double rateMadeFor = -1.0;
};
