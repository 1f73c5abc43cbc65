#include "presets/PresetManager.h"

#include "presets/LoadableState.h"

#include <algorithm>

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

PresetFormat makePresetFormat (const juce::AudioProcessorValueTreeState& parameterTree)
{
    PresetFormat format;
    format.stateType = parameterTree.state.getType().toString();

    for (const auto* parameter : parameterTree.processor.getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            format.parameterIds.insert (ranged->paramID);

    return format;
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::File& factoryFolder,
                              PresetListReader::FileReader fileReader)
    : valueTreeState (parameterTree),
      stateType (parameterTree.state.getType()),
      format (makePresetFormat (parameterTree)),
      current (parameterTree.copyState()),
      factoryPresets (factoryFolder),
      reader (format, std::move (fileReader), [this] (PresetListing listing) { showListing (std::move (listing)); })
{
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
    current.metadata = preset->ownMetadata();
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
    // The toolbar counts a knob's step before the tree's own flush brings the new value in:
    // the report closes only once the tree has moved since the snapshot, so that the change
    // still marks the preset modified when it arrives.
    if (current.snapshot.isValid() && liveTreeMoved.load())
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

PresetWriteResult PresetManager::savePresetAs (const PresetMetadata& metadata, const juce::String& fileName,
                                              juce::File* savedFile)
{
    const auto xml = liveStateAsPreset (metadata);

    if (xml == nullptr)
        return PresetWriteResult::failed;

    // Another instance may take the free name between the look and the write: the file is
    // then given the next free name, and the last one asked for is the one written.
    const auto folder = getProductDataFolder();
    juce::File target;
    const auto result = writeNewPresetFile (*xml, [&] { return target = getNewPresetFile (folder, fileName); });

    if (result == PresetWriteResult::written)
    {
        // The stand-in of an empty folder gives way to the first preset, as a read would show.
        if (presets.size() == 1 && presets.front()->file == juce::File())
            presets.clear();

        const auto stamp = platform::ContentStamp::of (presetFileText (*xml));
        auto entry = std::make_unique<Preset> (*xml, target, PresetFileKind::ordinary, stamp);
        const auto place = std::find_if (presets.begin(), presets.end(), [&target] (const auto& existing)
                                         { return comparePresetFileOrder (target, existing->file) < 0; });
        presets.insert (place, std::move (entry));

        if (savedFile != nullptr)
            *savedFile = target;
    }

    noteWrite (result, nullptr, *xml);
    return result;
}

PresetWriteResult PresetManager::savePreset (const PresetMetadata& metadata)
{
    auto* preset = findEntry (current.preset);

    if (preset == nullptr || preset->file == juce::File())
        return PresetWriteResult::failed;

    // The entry's kind is as the last read found it; the write checks the file again.
    if (preset->kind == PresetFileKind::readOnly)
        return PresetWriteResult::readOnly;

    if (preset->kind == PresetFileKind::tooLarge || ! preset->content.has_value())
        return PresetWriteResult::tooLarge;

    const auto xml = liveStateAsPreset (metadata);

    if (xml == nullptr)
        return PresetWriteResult::failed;

    const auto result = replacePresetFile (*xml, preset->file, *preset->content, format);
    noteWrite (result, preset, *xml);
    return result;
}

PresetWriteResult PresetManager::updatePresetMetadata (Preset* preset, const PresetInfo& edit)
{
    if (! isEntry (preset))
        return PresetWriteResult::failed;

    const auto metadata = mergeEdit (preset->ownMetadata(), edit);

    // The stand-in has no file: its metadata changes in memory only.
    if (preset->file == juce::File())
    {
        preset->showMetadata (metadata);
        reindex();
        onPresetsChanged();
        return PresetWriteResult::failed;
    }

    if (! preset->isWritable() || ! preset->content.has_value())
        return preset->kind == PresetFileKind::readOnly ? PresetWriteResult::readOnly : PresetWriteResult::tooLarge;

    // The entry's own tree is the file as it was listed; the write makes sure it still is.
    const auto updated = metadata.metadataToTree (juce::ValueTree::fromXml (preset->xml)).createXml();

    if (updated == nullptr)
        return PresetWriteResult::failed;

    const auto result = replacePresetFile (*updated, preset->file, *preset->content, format);
    noteWrite (result, preset, *updated);
    return result;
}

void PresetManager::noteWrite (PresetWriteResult result, Preset* entry, const juce::XmlElement& written)
{
    if (result != PresetWriteResult::written)
    {
        rescanPresets();
        return;
    }

    if (entry != nullptr)
    {
        entry->xml = written;
        entry->showMetadata (metadataFromXml (written));
        entry->content = platform::ContentStamp::of (presetFileText (written));
    }

    // As after a read of the folder: a further "update" needs a new load, and no row is
    // selected (a new entry moves the rows after it).
    current.preset = nullptr;
    reindex();
    clearSelection();
    onPresetsChanged();

    // A read under way may have met the file before this write: it starts again.
    if (isReadingPresets())
        rescanPresets();
}
} // namespace quenlor
