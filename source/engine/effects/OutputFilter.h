#pragma once

#include "engine/dsp/DspHelpers.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

/** The output stage: mono sum, fixed 12 kHz low-pass and broad 2 kHz dip, optional notch,
    high-pass with make-up gain; writes one filtered signal to both channels. */
class OutputFilter
{
public:
    OutputFilter();

    void prepareOutputFilter (double sampleRate);

    /** Filters the first two channels of the block in place; both come out equal. Returns
        true when the block came out as exact silence without running the filters: its input
        was silent and every filter state was exactly zero, so running them would have
        written zeros and left the states at zero. */
    bool processOutputFilter (juce::AudioBuffer<float>& buffer) noexcept { return processOutputFilter (buffer, 0, buffer.getNumSamples(), 0, true); }

    /** The same on [startSample, startSample + numSamples) of the buffer, whose first sample
        lies `gridPosition` samples after a start of the control grid: the glides advance on
        the grid's even samples and faded tails end at the end of a control block, wherever
        the host's blocks begin. */
    bool processOutputFilter (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int gridPosition,
                              bool endsControlBlock) noexcept;

    /** The highest corner any filter of the stage may have at `rate`: far enough below
        Nyquist that every pole stays well inside the unit circle. */
    static double highestCorner (double rate) noexcept { return 0.45 * rate; }

    /** Clears every filter's state (after a fault left it not finite); glides stay. */
    void clearRunningState() noexcept;

    // Set by the block processing before each block.
    float hpAmount = 0.0f;                      // "hp filter" normalised through its skew

    /** The range of "hp filter", through which the make-up follows a gliding high-pass. */
    juce::NormalisableRange<float> highPassRange { 20.0f, 2500.0f };
    bool notchOn = false;

    /** A second-order section whose coefficients the framework makes and normalises; the
        block runs it inline, with the framework's operations in the framework's order. */
    struct Filter
    {
        juce::dsp::IIR::Coefficients<float>::Ptr coefficients { new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f) };
        float state[2] {};

        void reset() noexcept { state[0] = state[1] = 0.0f; }
    };

    Filter lowPass12k, dip2k, notch, highPass;

    /** A second-order section in double precision, flushed as the other recursive states. */
    struct PreciseFilter
    {
        double coefficients[5] { 1.0, 0.0, 0.0, 0.0, 0.0 };   // b0, b1, b2, a1, a2 (a0 = 1)
        double state[2] {};

        void reset() noexcept { state[0] = state[1] = 0.0; }
    };

    /** The high-pass where single precision cannot hold it at the prepared rate (then
        `highPassInDouble`, and `highPass` is not used). */
    PreciseFilter preciseHighPass;
    bool highPassInDouble = false;

    /** Whether single precision cannot hold a high-pass at `lowestHz` at `rate`. The section
        is made from 1 + n / Q + n^2 with n = tan (pi f / rate): once n^2 falls to a few steps
        of float's resolution near 1, its pole next to DC lands on z = 1 or past it, and the
        filter holds an offset for good (20 Hz at 384 kHz: n^2 = 2.7e-8, under one step).
        Above 2^-20, eight steps, that pole stays within some 10 % of its place; 20 Hz
        reaches it up to about 64 kHz. */
    static bool highPassNeedsDouble (double rate, double lowestHz) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> notchFreq { 109.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> hpFreq { 40.0f };

    double sampleRate = fallbackSampleRate;     // set by the block processing

    /** The silent-block shortcut of processOutputFilter; tests compare against it switched off. */
    bool skipSilentBlocks = true;

private:
    /** New notch and high-pass coefficients when their frequency or the rate moved. */
    void updateMovingFilters (float notchHz, float highPassHz) noexcept;

    /** The high-pass's coefficients, in the precision it runs in. */
    void makeHighPass (double rate, float hz) noexcept;

    double usableRate() const noexcept;

    /** Aims the notch's crossfade at "NF On"; true while it moves in this block. */
    bool updateNotchMix() noexcept;

    /** The make-up gain, 1 + 8 x^2, for the normalised x of a high-pass at `highPassHz`. */
    float makeUpAt (float highPassHz) const noexcept;

    /** Advances the glides over a block whose filters need not run, and leaves the moving
        filters' coefficients where the sample-by-sample pass would have left them. */
    void advanceGlidesOnly (int numSamples, int gridPosition) noexcept;

    bool filtersAreQuiet() const noexcept { return chainQuietRun >= 2 && (notchQuietRun >= 2 || ! notchOn); }

    // Samples in a row in which every stage had zero input and zero output: after two such
    // samples a biquad's state is exactly zero, and stays so while its input does. The notch
    // keeps its own count because it holds its state while it is switched off.
    int chainQuietRun = 2, notchQuietRun = 2;

    /** Watches one filter for the end of its tail: samples in a row in which both its input
        and its output stayed within the bound below which the tail is ended. Two such samples
        would already bound a biquad's states (they follow from its last two inputs and
        outputs), but not what its recursion can still make of them: the 20 Hz high-pass turns
        a state near 1e-8 into a swing near 1e-6. A run of 64 samples also rules out a slow
        swing that merely passes through zero. */
    struct TailWatch
    {
        int run = 0;

        static constexpr float bound = 1.0e-8f;
        static constexpr int samplesToEnd = 64;

        float note (float input, float output) noexcept
        {
            const bool small = std::abs (input) <= bound && std::abs (output) <= bound;
            run = small ? std::min (run + 1, samplesToEnd) : 0;
            return output;
        }

        void noteQuiet (int numSamples) noexcept { run = std::min (run + numSamples, samplesToEnd); }

        bool hasFaded() const noexcept { return run >= samplesToEnd; }
    };

    TailWatch lowPassFade, dipFade, notchFade, highPassFade;

    /** Clears the states of every filter whose tail has faded below the bound. */
    void endFadedTails() noexcept;

    /** How much of the notch's output is heard: "NF On" crossfades it in and out. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> notchMix { 0.0f };
    bool notchMixSettled = false;

    // The values the moving filters' coefficients were last made for.
    float notchMadeFor = -1.0f, highPassMadeFor = -1.0f;
    double rateMadeFor = -1.0;
};
