#include "engine/effects/OutputStage.h"

#include "engine/dsp/BlockRamp.h"
#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/SampleFunctions.h"

#include <cmath>

namespace
{
constexpr float meterReleaseMs = 600.0f;
constexpr int initialBlockSize = 512;

float gainOf (float decibels) noexcept
{
    return std::pow (10.0f, decibels / 20.0f);
}
} // namespace

OutputStage::OutputStage()
{
    // The meter keeps the framework's defaults until prepare; it is sized now so that a block
    // arriving before prepare cannot index past its state.
    levelMeter.prepare ({ fallbackSampleRate, (juce::uint32) initialBlockSize, 1 });
}

void OutputStage::prepare (double sampleRate, int blockSize)
{
    outputFilter.prepareOutputFilter (sampleRate);

    levelMeter.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, blockSize), 1 });
    levelMeter.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::RMS);
    levelMeter.reset();
    levelMeter.setAttackTime (0.0f);
    levelMeter.setReleaseTime (meterReleaseMs);
    hasLastGain = false;
}

void OutputStage::process (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings, std::atomic<float>& level) noexcept
{
    outputFilter.hpAmount = settings.hpAmount;
    outputFilter.notchOn = settings.notchOn;
    outputFilter.notchFreq.setTargetValue (settings.notchHz);
    outputFilter.hpFreq.setTargetValue (settings.highPassHz);
    outputFilter.sampleRate = settings.sampleRate;

    const bool silent = outputFilter.processOutputFilter (buffer);

    // Silence through a meter at rest: the gain, the meter and the clip would leave both as
    // they are, so an idle instrument skips them (the gain is taken as applied).
    if (silent && level.load (std::memory_order_relaxed) == 0.0f)
    {
        lastGain = gainOf (settings.mainOutDb);
        hasLastGain = true;
        return;
    }

    applyGainAndMeter (buffer, numSamples, settings.mainOutDb, level);

    for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = hardClip (samples[i]);
    }
}

void OutputStage::applyGainAndMeter (juce::AudioBuffer<float>& buffer, int numSamples, float mainOutDb, std::atomic<float>& level) noexcept
{
    const float gain = gainOf (mainOutDb);
    const float from = hasLastGain ? lastGain : gain;
    lastGain = gain;
    hasLastGain = true;

    if (from == gain)
    {
        buffer.applyGain (0, numSamples, gain);
    }
    else
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
                samples[i] *= blockRampValue (from, gain, i, numSamples);
        }
    }

    if (buffer.getNumChannels() < 2)
        return;

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (1);

    for (int i = 0; i < numSamples; ++i)
        level.store (levelMeter.processSample (0, (left[i] + right[i]) * 0.5f));
}
