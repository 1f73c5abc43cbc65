#include "engine/RarorAvezaAudioProcessor.h"

void RarorAvezaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);

    saveSharedBpm();
}

void RarorAvezaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = getXmlFromBinary (data, sizeInBytes))
    {
        const auto tree = juce::ValueTree::fromXml (*xml);
        parameters.replaceState (tree);
        presetManager.resetCurrentToState (tree);
    }

    loadSharedBpm();
}

// The shared tempo file arrives with the preset library's work.
void RarorAvezaAudioProcessor::saveSharedBpm() {}
void RarorAvezaAudioProcessor::loadSharedBpm() {}
