#pragma once

#include "presets/CurrentPresetState.h"
#include "presets/Preset.h"
#include "presets/PresetFilter.h"
#include "presets/PresetFolders.h"
#include "presets/PresetListReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quenlor
{
/** The preset store of the instrument and the tracker of what the live parameter tree was last
    set from. It lists the presets of the product folder, indexes them by type and author,
    filters and selects them, loads and saves them, and reports the first change of the live
    tree after a load. Everything runs on the message thread, except that the change report
    (and so `onStateModified`) runs on whichever thread writes into the live tree, and that the
    folder is listed and read on a thread of the manager's own: the list fills when a read is
    done, and a save changes its own entry without reading the folder again. */
class PresetManager : public juce::ValueTree::Listener
{
public:
    /** Starts listening to the live tree; touches no file. The first read of the folder creates
        it when missing and copies `factoryFolder` into it when it holds no preset file.
        `fileReader` reads each preset file (tests count or slow down the reads with it). */
    explicit PresetManager (juce::AudioProcessorValueTreeState& parameterTree,
                            const juce::File& factoryFolder = getFactoryPresetsFolder(),
                            PresetListReader::FileReader fileReader = readPresetFile);
    ~PresetManager() override;

    //==============================================================================
    // The preset list, its filter and the selection.

    /** Starts reading the product folder in the background and returns at once. When the read
        is done, its entries replace the list (which is never empty then: an empty folder gives
        one stand-in entry), the filter in force applies to them, the selection and the current
        preset are cleared and onPresetsRescanned is told. Reading writes nothing: a name that
        repeats an earlier one gets its number in the list only. */
    void scanPresets();
    void rescanPresets();

    /** True while a read of the folder is under way: the list is the one before it (empty at
        first) until it is done. */
    bool isReadingPresets() const noexcept { return reader.isReading(); }

    void setPresetFilter (const PresetFilter& newFilter);
    void clearFilter();

    std::vector<Preset*> getVisiblePresets() const;

    /** Visible entry `index`; nullptr when there is no such row. */
    Preset* getVisiblePreset (size_t index) const;

    size_t getVisibleCount() const noexcept { return visibleCount; }
    std::optional<size_t> getSelectedIndex() const noexcept { return selectedIndex; }

    /** Selects visible row `index` and loads it; does nothing when there is no such row. */
    void loadPresetByIndex (size_t index);

    /** Loads `preset` when it is one of the entries; leaves the selection alone. */
    void loadPresetByPointer (const Preset* preset);

    /** Step the selection (wrapping round) and return the entry now selected, without loading
        it; nullptr when nothing is visible. */
    Preset* selectPreviousPreset();
    Preset* selectNextPreset();

    void clearSelection();

    /** True when the last scan read a preset whose NAME is exactly `name`. */
    bool nameExists (const juce::String& name) const;

    juce::StringArray getTypes() const;
    juce::StringArray getAuthors() const;

    const std::vector<std::unique_ptr<Preset>>& getPresets() const noexcept { return presets; }
    const std::optional<PresetFilter>& getFilter() const noexcept { return filter; }

    /** The selected row as the property "index" (absent when none), for the browser's table. */
    juce::ValueTree getSelectionTree() const noexcept { return selection; }

    //==============================================================================
    // Loading, saving and modification tracking.

    /** Makes `preset` the current preset and the live state. A preset whose file is too large
        is not loaded: onPresetNotLoaded is told instead. */
    void loadPreset (const Preset* preset);

    /** Called at the toolbar's tick while it counts modifications: no further change is
        reported, once the live tree has moved since the last clearChangesReported. */
    void setChangesReported();

    /** Called at the toolbar's tick while it counts none: the snapshot follows the live tree and
        the next change is reported. */
    void clearChangesReported();

    /** Writes the live state with `metadata` as a new preset file named after `fileName`. The
        file is created exclusively: a name that another program takes meanwhile makes the
        next numbered one. The new file joins the list in its place; `savedFile` names it. */
    PresetWriteResult savePresetAs (const PresetMetadata& metadata, const juce::String& fileName,
                                    juce::File* savedFile = nullptr);

    /** Writes the live state with `metadata` over the loaded preset's file (through a link to
        the file it leads to); nothing when no preset with a file is loaded, when the file is
        read-only, when it no longer holds a preset or when it changed on disk since it was
        listed. The entry then holds what was written. */
    PresetWriteResult savePreset (const PresetMetadata& metadata);

    /** Merges the non-empty fields of `edit` into the metadata the entry's file holds (its own
        name, not the list's number) and rewrites the file from the entry's own tree. Nothing is
        written to a file that is read-only, too large, gone, no preset, or changed on disk
        since it was listed. */
    PresetWriteResult updatePresetMetadata (Preset* preset, const PresetInfo& edit);

    /** After a state restore: no selection, no current preset, a fresh record made from
        `restoredState`. */
    void resetCurrentToState (const juce::ValueTree& restoredState);

    /** Replaces the live tree with `newState` as a preset or state load does: every parameter
        the new state lacks goes to its default, unusable values are mended, and the
        replacement itself reports no change. */
    void replaceLiveState (const juce::ValueTree& newState);

    /** The live tree with the parameters' pending values, copied so that the snapshot taken by
        clearChangesReported never reads the tree while a host's thread writes into it. */
    juce::ValueTree copyLiveState();

    juce::String getCurrentPresetName() const { return current.metadata.name; }

    /** How many state restores have replaced the current record; a display of the current
        name compares it to notice a restore made on any thread. */
    std::uint64_t getRestoreCount() const noexcept { return restoreCount.load(); }
    const CurrentPresetState& getCurrent() const noexcept { return current; }
    bool isChangeReported() const noexcept { return changeReported; }

    //==============================================================================
    std::function<void (const Preset*)> onPresetLoaded = [] (const Preset*) {};
    std::function<void()> onStateModified = [] {};

    /** Told after every read of the folder: every entry pointer taken before it is gone once
        this returns (until then they still point at the old entries). */
    std::function<void()> onPresetsRescanned = [] {};

    /** Told after a save changed the list in place: every entry stays, but names, numbers,
        types, authors, the rows' order and the number of rows may have changed. */
    std::function<void()> onPresetsChanged = [] {};

    /** Told when a load is refused because the preset's file is too large. */
    std::function<void (const Preset*)> onPresetNotLoaded = [] (const Preset*) {};

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { liveTreeMoved = true; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { liveTreeMoved = true; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { liveTreeMoved = true; }
    void valueTreeRedirected (juce::ValueTree&) override { liveTreeMoved = true; }

    void addPreset (const juce::XmlElement& element, const juce::File& file, PresetFileKind kind,
                    const std::optional<platform::ContentStamp>& content);
    void indexPreset (Preset& preset);
    void clearIndexes();
    void reindex();
    void showListing (PresetListing listing);
    void readFolder();

    /** After a save: the entry holds what was written, and the list is indexed again. A save
        that failed has the folder read again, to show what is on disk. */
    void noteWrite (PresetWriteResult result, Preset* entry, const juce::XmlElement& written);
    Preset* findEntry (const Preset* preset) const;
    bool isEntry (const Preset* preset) const { return findEntry (preset) != nullptr; }
    Preset* selectRow (size_t row);
    std::unique_ptr<juce::XmlElement> liveStateAsPreset (const PresetMetadata& metadata);

    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::Identifier stateType;

    /** The state type and parameter IDs that tell this synth's presets from other XML. */
    const PresetFormat format;

    std::vector<std::unique_ptr<Preset>> presets;
    std::set<juce::String> types;
    std::set<juce::String> authors;
    std::map<juce::String, std::uint64_t> nameCounts;
    std::multimap<juce::String, Preset*> presetsByAuthor;
    std::multimap<juce::String, Preset*> presetsByType;
    std::vector<Preset*> filteredPresets;
    size_t visibleCount = 0;
    std::optional<size_t> selectedIndex;
    CurrentPresetState current;
    std::optional<PresetFilter> filter;
    juce::ValueTree selection { "selection" };
    std::atomic<bool> changeReported { false };
    std::atomic<std::uint64_t> restoreCount { 0 };

    /** Set by every change of the live tree, replacements included, and cleared by each
        snapshot: while it is clear the last snapshot still equals the live tree, and the
        toolbar's call every 60 ms need not copy the tree again. */
    std::atomic<bool> liveTreeMoved { true };

    /** Taken around every copy of the live tree made here or for a state save. */
    juce::CriticalSection liveStateLock;

    /** The thread that is replacing the live tree; its writes during the replacement are no
        change of the sound. */
    std::atomic<juce::Thread::ThreadID> replacingThread { nullptr };

    /** The factory presets that the first read copies into an empty folder; none after it. */
    juce::File factoryPresets;

    /** Last, so that it stops before the members it hands listings to are gone. */
    PresetListReader reader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace quenlor
