#include "presets/PresetManager.h"

#include "presets/LoadableState.h"

// The load and save side of the manager: construction, loads, saves, metadata edits and the
// modification report. The list side is in PresetManagerList.cpp.
namespace quenlor
{
namespace
{
/** `metadata` with each non-empty field of `edit` in place of its own: an edit cannot empty a
    field. */
PresetMetadata mergeEdit (PresetMetadata metadata, const PresetInfo& edit)
{
    const auto merge = [] (juce::String& field, const juce::String& edited)
    {
        if (edited.isNotEmpty())
            field = edited;
    };

    merge (metadata.name, edit.name);
    merge (metadata.type, edit.type);
    merge (metadata.author, edit.author);
    merge (metadata.notes, edit.notes);
    return metadata;
}
} // namespace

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

    if (! preset->isLoadable())
    {
        onPresetNotLoaded (preset);
        return;
    }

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
    liveTreeMoved = true;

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
    // Cleared before the copy, so that a change made while it is taken is copied next time.
    if (liveTreeMoved.exchange (false) || ! current.snapshot.isValid())
    {
        // No copyState here: it would first write pending values into the tree, a change.
        const juce::ScopedLock lock (liveStateLock);
        current.takeSnapshot (valueTreeState.state);
    }

    changeReported = false;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PresetManager::liveStateAsPreset (const PresetMetadata& metadata)
{
    return metadata.metadataToTree (copyLiveState()).createXml();
}

PresetWriteResult PresetManager::savePresetAs (const PresetMetadata& metadata, const juce::String& fileName)
{
    const auto target = getNewPresetFile (getProductDataFolder(), fileName);
    const auto xml = liveStateAsPreset (metadata);

    if (target == juce::File() || xml == nullptr)
        return PresetWriteResult::failed;

    return writePresetFile (*xml, target);
}

PresetWriteResult PresetManager::savePreset (const PresetMetadata& metadata)
{
    if (current.preset == nullptr || current.preset->file == juce::File())
        return PresetWriteResult::failed;

    // The entry's kind is as the last scan found it; the write checks the file again.
    if (current.preset->kind == PresetFileKind::readOnly)
        return PresetWriteResult::readOnly;

    const auto xml = liveStateAsPreset (metadata);

    if (xml == nullptr)
        return PresetWriteResult::failed;

    return replacePresetFile (*xml, current.preset->file);
}

PresetWriteResult PresetManager::updatePresetMetadata (Preset* preset, const PresetInfo& edit)
{
    if (! isEntry (preset))
        return PresetWriteResult::failed;

    // The stand-in has no file: its metadata changes in memory only.
    if (preset->file == juce::File())
    {
        preset->showMetadata (mergeEdit (preset->metadata, edit));
        return PresetWriteResult::failed;
    }

    if (! preset->isWritable())
        return preset->kind == PresetFileKind::tooLarge ? PresetWriteResult::tooLarge : PresetWriteResult::readOnly;

    // The file as it is now: another instance may have changed its sound since the scan.
    const auto onDisk = readPresetFile (preset->file);

    if (onDisk.element == nullptr)
        return PresetWriteResult::notAPreset;

    if (onDisk.kind == PresetFileKind::tooLarge)
        return PresetWriteResult::tooLarge;

    const auto metadata = mergeEdit (metadataFromXml (*onDisk.element), edit);

    onDisk.element->setTagName (stateType.toString());
    const auto updated = metadata.metadataToTree (juce::ValueTree::fromXml (*onDisk.element)).createXml();

    if (updated == nullptr)
        return PresetWriteResult::failed;

    const auto result = writePresetFile (*updated, preset->file);

    if (result == PresetWriteResult::written)
    {
        preset->xml = *updated;
        preset->metadata = metadata;
    }

    return result;
}
} // namespace quenlor
