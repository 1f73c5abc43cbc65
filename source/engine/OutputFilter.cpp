#include "engine/OutputFilter.h"

// Placeholder stage: mono sum and make-up gain only, until the filters are built.
void OutputFilter::prepareOutputFilter (double newSampleRate)
{
    sampleRate = newSampleRate;
}

void OutputFilter::processOutputFilter (juce::AudioBuffer<float>& buffer) noexcept
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        left[i] = right[i] = (left[i] + right[i]) * 0.5f;

    buffer.applyGain (1.0f + 8.0f * hpAmount * hpAmount);
}
