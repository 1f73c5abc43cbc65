#pragma once

#include <juce_core/juce_core.h>

namespace quenlor
{
/** The folder of the user presets: the application-data folder + "Quenlor Data" + "Nemora".
    Looked up afresh on every call; neither checked nor created. */
juce::File getProductDataFolder();

/** "Presets/Factory" in the running module's resources folder (beside the program, or in the
    plug-in bundle's Contents/Resources). */
juce::File getFactoryPresetsFolder();

/** "Presets/Factory" for a given module file. */
juce::File getFactoryPresetsFolderFor (const juce::File& moduleFile);

/** The folder's own ".xml" files that may be presets, in a deterministic natural order: the
    interface settings file is left out, and names that tie in JUCE's natural comparison
    (which ignores letter case) are ordered by code point. Writes into the folder that a crash
    cut off are put back first (platform/FileJournal.h). */
juce::Array<juce::File> findPresetFileCandidates (const juce::File& folder);

/** That order: below zero when `first` comes before `second`. */
int comparePresetFileOrder (const juce::File& first, const juce::File& second);

/** True for a parsed document that is the interface settings, not a preset. */
bool isSettingsDocument (const juce::XmlElement& documentElement);

/** True when the folder holds anything whose name ends in the preset extension, other than
    the interface settings file: a preset, but also a file that cannot be read just now, a
    damaged one, a link (whether or not it leads anywhere), a pipe or a folder. All are the
    user's. Nothing is opened. */
bool folderHoldsPresetEntries (const juce::File& folder);

/** Copies the factory presets (and their sub-folders) into `folder` when it holds no preset
    entry at all, each file created exclusively: nothing that is there is replaced or removed. */
void seedWithFactoryPresets (const juce::File& factoryFolder, const juce::File& folder);

/** The file name (without extension) that a preset saved under `name` gets: JUCE's legal file
    name with control characters turned into blanks, without a leading '~' (which JUCE would
    read as a home folder) or '.' (a hidden file, or "." and ".."), without blanks at either end,
    cut short to a length that every file system takes. Empty when nothing of the name is legal. */
juce::String legalPresetFileName (const juce::String& name);

/** Why a new preset may not be saved under `name`, in a few words for the user; empty when the
    name is fine. Only the name itself counts: whether another preset has it is the caller's. */
juce::String whyPresetNameIsRefused (const juce::String& name);

/** The file that a new preset saved under `name` goes to: a legal file name made from it, with
    ".xml", numbered "(2)", "(3)" ... when anything holds the name (a link that leads nowhere, a
    pipe or a folder too), never the settings file, and always directly in `folder`. */
juce::File getNewPresetFile (const juce::File& folder, const juce::String& name);
} // namespace quenlor
