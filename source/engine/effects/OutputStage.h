#pragma once

#include "engine/effects/OutputFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** The last stages of every block: the output filter (which writes one filtered signal to
    both channels), the output gain, the level meter and the hard clip to [-1, 1]. */
class OutputStage
{
public:
    OutputStage();

    /** Prepares the filter for the rate and the meter for one channel of blocks of `blockSize`:
        RMS, instant rise, 600 ms fall, at rest. */
    void prepare (double sampleRate, int blockSize);

    /** What the block takes from the parameters. */
    struct Settings
    {
        float hpAmount;      // "hp filter" normalised through its skew, 0..1
        bool notchOn;        // "NF On"
        float notchHz;       // "notch filter"
        float highPassHz;    // "hp filter"
        float mainOutDb;     // "main out"
        double sampleRate;
    };

    /** Runs the stages on the first `numSamples` of the block in place, storing the meter's
        reading (after the gain, before the clip) in `level` at the end of the block. A new "main out"
        glides over a fixed time from the gain reached, so that a move does not click. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings, std::atomic<float>& level) noexcept
    {
        startControlBlock (settings, numSamples);
        processStretch (buffer, 0, numSamples, 0, level);
    }

    /** The settings of a control block of `length` samples: a new "main out" becomes the
        target of the gain's glide. */
    void startControlBlock (const Settings& settings, int length) noexcept;

    /** Runs the stages on [startSample, startSample + numSamples) of the buffer in place, which
        lies `position` samples into the control block; the meter's reading is stored when the
        stretch ends the control block. */
    void processStretch (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int position,
                         std::atomic<float>& level) noexcept;

    const OutputFilter& getOutputFilter() const noexcept { return outputFilter; }

    /** The range of "hp filter", through which the make-up gain follows the high-pass. */
    void setHighPassRange (const juce::NormalisableRange<float>& range) noexcept;

    /** The next block takes the notch and high-pass frequencies as they stand instead of
        gliding to them: a loaded state is not a move, and its first note should not meet a
        high-pass on its way from where the last sound left it (any thread). */
    void settleGlidesAtNextBlock() noexcept { glidesToSettle.store (true); }

    /** Clears the filters' and the meter's states (after a fault left them not finite). */
    void clearRunningState() noexcept;

private:
    void applyGainAndMeter (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int position,
                            std::atomic<float>& level) noexcept;

    /** The framework's ballistics filter on one channel, with its operations in its order, but
        without the square root and the store at every sample: the reading that the block's
        last sample leaves is the only one anybody sees. */
    struct LevelMeter
    {
        void prepare (double sampleRate) noexcept;
        void setTimes (float attackMs, float releaseMs) noexcept;

        bool rms = false;                       // peak until prepared, as the framework's
        double expFactor = -0.142;
        float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
        float state = 0.0f;

    private:
        float coefficientFor (float timeMs) const noexcept;
    };

    OutputFilter outputFilter;
    LevelMeter levelMeter;

    /** The "main out" gain, gliding to each new value over a fixed time; none before the
        first block. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mainGain { 1.0f };
    bool hasLastGain = false;

    /** The length of the control block, whose last stretch stores the meter's reading. */
    int controlLength = 1;

    std::atomic<bool> glidesToSettle { true };
};
