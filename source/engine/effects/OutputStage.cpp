/*
 * Runs the last stages of a block in order: the output filter, the "main out" gain, a one-channel
 * level meter fed by the mean of left and right, and a hard clip of the first two channels.
 * startControlBlock has to come before the stretches of each control block. It hands the filter
 * its settings, sets the gain's target and records the block's length, so that whichever stretch
 * reaches that length stores the meter's reading. prepare resets the meter and the gain glide. A
 * silent stretch, with the meter at rest and the gain holding, skips everything after the filter.
 */
#include "engine/effects/OutputStage.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/SampleFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float meterReleaseMs = 600.0f;
constexpr double gainGlideSeconds = 0.02;

float gainOf (float decibels) noexcept
{
    // Decibels to amplitude: 0 dB gives 1, and -6 dB gives about 0.501.
    return std::pow (10.0f, decibels / 20.0f);
}
} // namespace

//==============================================================================
float OutputStage::LevelMeter::coefficientFor (float timeMs) const noexcept
{
    // The coefficient is exp(-2 pi 1000 / (rate ms)); at 48 kHz and 600 ms that is about 0.99978.
    // Any time under 1 microsecond gives 0, so the meter takes the input at once.
    return timeMs < 1.0e-3f ? 0.0f : (float) std::exp (expFactor / timeMs);
}

void OutputStage::LevelMeter::prepare (double sampleRate) noexcept
{
    expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
    state = 0.0f;
}

void OutputStage::LevelMeter::setTimes (float attackMs, float releaseMs) noexcept
{
    attackCoefficient = coefficientFor (attackMs);
    releaseCoefficient = coefficientFor (releaseMs);
}

//==============================================================================
OutputStage::OutputStage()
{
    // Until prepare the meter has the framework's defaults: peak, 1 ms up, 100 ms down.
    levelMeter.prepare (fallbackSampleRate);
    levelMeter.setTimes (1.0f, 100.0f);
}

void OutputStage::prepare (double sampleRate, int /*blockSize*/)
{
    outputFilter.prepareOutputFilter (sampleRate);

    // RMS, instant rise, 600 ms fall, at rest.
    levelMeter.prepare (sampleRate);
    levelMeter.rms = true;
    levelMeter.setTimes (0.0f, meterReleaseMs);
    // The glide's length in samples, floored: a usable rate of 48 kHz gives 960 samples.
    mainGain.reset ((int) std::floor (gainGlideSeconds * usableSampleRate (sampleRate)));
    // With this cleared, the next startControlBlock jumps straight to its gain instead of gliding
    // from the previous one.
    hasLastGain = false;
    glidesToSettle.store (true);
}

void OutputStage::setHighPassRange (const juce::NormalisableRange<float>& range) noexcept
{
    outputFilter.highPassRange = range;
}

void OutputStage::clearRunningState() noexcept
{
    outputFilter.clearRunningState();
    levelMeter.state = 0.0f;
}

void OutputStage::startControlBlock (const Settings& settings, int length) noexcept
{
    outputFilter.hpAmount = settings.hpAmount;
    outputFilter.notchOn = settings.notchOn;
    outputFilter.notchFreq.setTargetValue (settings.notchHz);
    outputFilter.hpFreq.setTargetValue (settings.highPassHz);
    outputFilter.sampleRate = settings.sampleRate;

    // The flag is read and cleared in one step, so each request settles the filter glides of
    // exactly one block. Setting the targets first means the jump lands on the new values.
    if (glidesToSettle.exchange (false))
    {
        outputFilter.notchFreq.setCurrentAndTargetValue (settings.notchHz);
        outputFilter.hpFreq.setCurrentAndTargetValue (settings.highPassHz);
    }

    // The first block after prepare takes the gain as it is; later moves glide over a fixed
    // time, whatever the block size.
    const float gain = gainOf (settings.mainOutDb);

    if (hasLastGain)
        mainGain.setTargetValue (gain);
    else
        mainGain.setCurrentAndTargetValue (gain);

    hasLastGain = true;
    // Kept at least 1, so that the end-of-block test never compares against zero or a negative
    // length.
    controlLength = std::max (1, length);
}

void OutputStage::processStretch (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int position,
                                  std::atomic<float>& level) noexcept
{
    // The last argument tells the filter whether this stretch ends the control block.
    const bool silent = outputFilter.processOutputFilter (buffer, startSample, numSamples, position,
                                                          position + numSamples >= controlLength);

    // Silence through a meter at rest and a gain that holds: the gain, the meter and the clip
    // would leave all as they are, so an idle instrument skips them.
    if (silent && levelMeter.state == 0.0f && ! mainGain.isSmoothing())
    {
        // Even when the stretch is skipped, the end of the block still stores 0, so the shown
        // level falls to silence.
        if (numSamples > 0 && position + numSamples >= controlLength)
            level.store (0.0f);

        return;
    }

    applyGainAndMeter (buffer, startSample, numSamples, position, level);

    for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel, startSample);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = hardClip (samples[i]);
    }
}

void OutputStage::applyGainAndMeter (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int position,
                                     std::atomic<float>& level) noexcept
{
    if (! mainGain.isSmoothing())
    {
        // With no glide, one gain covers the whole stretch. During a glide, each sample frame
        // takes the next value, and all channels of that frame share it.
        buffer.applyGain (startSample, numSamples, mainGain.getTargetValue());
    }
    else
    {
        const int numChannels = buffer.getNumChannels();
        auto* const* channels = buffer.getArrayOfWritePointers();

        for (int i = startSample; i < startSample + numSamples; ++i)
        {
            const float g = mainGain.getNextValue();

            for (int channel = 0; channel < numChannels; ++channel)
                channels[channel][i] *= g;
        }
    }

    // A buffer with fewer than two channels is not metered, and `level` keeps its last value.
    if (buffer.getNumChannels() < 2)
        return;

    const auto* left = buffer.getReadPointer (0, startSample);
    const auto* right = buffer.getReadPointer (1, startSample);
    auto& m = levelMeter;
    float y = m.state;

    for (int i = 0; i < numSamples; ++i)
    {
        float x = (left[i] + right[i]) * 0.5f;
        // In RMS mode the state holds a mean square, and the root is taken only when the reading
        // is stored. A step to 0.5 with an attack coefficient of 0 gives a state of 0.25 and a
        // stored reading of 0.5.
        x = m.rms ? x * x : std::abs (x);
        const float coefficient = x > y ? m.attackCoefficient : m.releaseCoefficient;
        // y moves toward x by (1 - coefficient) of the gap: a coefficient of 0 jumps, and one near
        // 1 barely moves.
        y = x + coefficient * (y - x);
    }

    m.state = y;

    if (numSamples > 0 && position + numSamples >= controlLength)
        level.store (m.rms ? std::sqrt (y) : y);
}
