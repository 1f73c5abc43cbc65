#pragma once

#include "presets/PresetMetadata.h"

#include <juce_core/juce_core.h>

#include <map>
#include <ostream>
#include <utility>
#include <vector>

namespace nemora::test
{
/** A preset file as another program, an older version or a user might have written it. */
struct TestPreset
{
    explicit TestPreset (juce::String presetName = {}, juce::String presetType = {}, juce::String presetAuthor = {},
                         juce::String presetNotes = {})
        : name (std::move (presetName)), type (std::move (presetType)), author (std::move (presetAuthor)),
          notes (std::move (presetNotes))
    {
    }

    /** Adds a PARAM child; parameters left out are missing from the file. */
    TestPreset& withValue (const juce::String& id, const juce::String& valueText)
    {
        values.emplace_back (id, valueText);
        return *this;
    }

    TestPreset& withRoot (const juce::String& tag)
    {
        rootTag = tag;
        return *this;
    }

    juce::String name, type, author, notes;
    std::vector<std::pair<juce::String, juce::String>> values;
    juce::String rootTag { "Nemora" };
};

/** The product folder of the current HOME, created. */
juce::File makeProductFolder();

/** Writes `preset` as `fileName` into `folder` (PROGRAM first, then the values, NOTES last). */
juce::File writeTestPreset (const juce::File& folder, const juce::String& fileName, const TestPreset& preset);

/** Every file below a folder with its bytes, keyed by the path relative to the folder: two
    snapshots compare equal when nothing was written, created or removed. */
using FolderSnapshot = std::map<juce::String, juce::MemoryBlock>;
FolderSnapshot snapshotFolder (const juce::File& folder);
} // namespace nemora::test

namespace quenlor
{
inline void PrintTo (const PresetMetadata& m, std::ostream* os)
{
    *os << "{ name \"" << m.name << "\", author \"" << m.author << "\", type \"" << m.type << "\", notes \""
        << m.notes << "\" }";
}
} // namespace quenlor
