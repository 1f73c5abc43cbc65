#include "engine/RarorAvezaAudioProcessor.h"

#include "engine/SharedTempoFile.h"
#include "platform/FailureReporter.h"

void RarorAvezaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = presetManager.copyLiveState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);

    saveSharedBpm();
}

void RarorAvezaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block that does not parse (foreign, truncated, random) leaves everything but the tempo.
    if (const auto xml = getXmlFromBinary (data, sizeInBytes))
    {
        const auto tree = juce::ValueTree::fromXml (*xml);

        if (tree.isValid())
        {
            presetManager.replaceLiveState (tree);
            presetManager.resetCurrentToState (tree);
        }
    }

    loadSharedBpm();
}

void RarorAvezaAudioProcessor::saveSharedBpm()
{
    const auto file = SharedTempoFile::getFile();

    if (file.create().failed())
    {
        quenlor::FailureReporter::report (dataFolderPath, "Cannot save internalBPMShared.txt");
        return;
    }

    // Written to a temporary file that then replaces the old one; a failure is not reported.
    file.replaceWithText (SharedTempoFile::format (internalBpm.load()));
}

void RarorAvezaAudioProcessor::loadSharedBpm()
{
    internalBpm.store (SharedTempoFile::read (SharedTempoFile::getFile()));
}
