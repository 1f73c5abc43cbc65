#include "presets/PresetManager.h"

#include "presets/LoadableState.h"

// The load and save side of the manager: construction, loads, saves, metadata edits and the
// modification report. The list side is in PresetManagerList.cpp.
namespace quenlor
{
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::File& factoryFolder)
    : valueTreeState (parameterTree),
      stateType (parameterTree.state.getType()),
      current (parameterTree.copyState())
{
    const auto folder = getProductDataFolder();

    if (! folder.exists())
        folder.createDirectory();

    if (! folderHoldsPresetFiles (folder) && factoryFolder.isDirectory())
        factoryFolder.copyDirectoryTo (folder);

    valueTreeState.state.addListener (this);
}

PresetManager::~PresetManager()
{
    valueTreeState.state.removeListener (this);
}

//==============================================================================
void PresetManager::loadPreset (const Preset* preset)
{
    if (preset == nullptr)
        return;

    const auto presetTree = juce::ValueTree::fromXml (preset->xml);

    current = CurrentPresetState (presetTree);
    current.preset = preset;
    current.metadata = preset->metadata;
    changeReported = false;

    replaceLiveState (presetTree);
    onPresetLoaded (preset);
}

void PresetManager::resetCurrentToState (const juce::ValueTree& restoredState)
{
    clearSelection();
    changeReported = false;
    current = CurrentPresetState (restoredState);
    ++restoreCount;
}

void PresetManager::replaceLiveState (const juce::ValueTree& newState)
{
    auto loadable = makeLoadableState (newState, stateType, valueTreeState.processor.getParameters());

    // JUCE writes values it had to snap back into the new tree while it replaces it.
    replacingThread = juce::Thread::getCurrentThreadId();
    valueTreeState.replaceState (loadable);
    replacingThread = nullptr;
}

juce::ValueTree PresetManager::copyLiveState()
{
    const juce::ScopedLock lock (liveStateLock);
    return valueTreeState.copyState();
}

//==============================================================================
void PresetManager::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    if (replacingThread.load() == juce::Thread::getCurrentThreadId())
        return;

    // exchange makes the report happen once even when two threads change the tree at once.
    if (changeReported.exchange (true))
        return;

    current.modified = true;
    onStateModified();
}

void PresetManager::setChangesReported()
{
    if (current.snapshot.isValid())
        changeReported = true;
}

void PresetManager::clearChangesReported()
{
    {
        // No copyState here: it would first write pending values into the tree, a change.
        const juce::ScopedLock lock (liveStateLock);
        current.takeSnapshot (valueTreeState.state);
    }

    changeReported = false;
}

//==============================================================================
void PresetManager::writeLiveStateAsPreset (const PresetMetadata& metadata, const juce::File& target)
{
    if (target == juce::File())
        return;

    if (const auto xml = metadata.metadataToTree (copyLiveState()).createXml())
        writePresetFile (*xml, target);
}

void PresetManager::savePresetAs (const PresetMetadata& metadata, const juce::String& fileName)
{
    writeLiveStateAsPreset (metadata, getNewPresetFile (getProductDataFolder(), fileName));
}

void PresetManager::savePreset (const PresetMetadata& metadata)
{
    if (current.preset == nullptr)
        return;

    writeLiveStateAsPreset (metadata, current.preset->file);
}

void PresetManager::updatePresetMetadata (Preset* preset, const PresetInfo& edit)
{
    if (! isEntry (preset))
        return;

    auto metadata = preset->metadata;

    const auto merge = [] (juce::String& field, const juce::String& edited)
    {
        if (edited.isNotEmpty())
            field = edited;
    };

    merge (metadata.name, edit.name);
    merge (metadata.type, edit.type);
    merge (metadata.author, edit.author);
    merge (metadata.notes, edit.notes);

    preset->setMetadata (metadata);
}
} // namespace quenlor
