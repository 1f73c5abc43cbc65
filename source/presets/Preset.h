#pragma once

#include "presets/PresetFiles.h"
#include "presets/PresetMetadata.h"

#include <optional>

namespace quenlor
{
/** One preset as the manager holds it: its parsed file, its metadata as listed, the file it
    came from (no file for the stand-in entry of an empty folder), how far that file may be
    written and what the file held when it was read. */
class Preset
{
public:
    /** Copies `element` (whose tag is already the state type) and reads its metadata. Without
        `sourceContent` no file was read: a write then makes the file new and never replaces
        one. */
    Preset (const juce::XmlElement& element, const juce::File& sourceFile,
            PresetFileKind sourceKind = PresetFileKind::ordinary,
            std::optional<platform::ContentStamp> sourceContent = std::nullopt);

    /** Replaces the metadata in memory and in the XML only: the file keeps its bytes. The
        name becomes the entry's own name. */
    void showMetadata (const PresetMetadata& newMetadata);

    /** The metadata as the file holds it: the list may show the name with a number that tells
        it from an earlier preset of the same name, which this leaves out. */
    PresetMetadata ownMetadata() const;

    /** Whether the user may have the file written (through a link, where it is one). */
    bool isWritable() const noexcept { return kind == PresetFileKind::ordinary || kind == PresetFileKind::shared; }

    /** Whether the file can be loaded: the stand-in and every file within the size bound. */
    bool isLoadable() const noexcept { return kind != PresetFileKind::tooLarge; }

    juce::XmlElement xml;

    /** The metadata as the list shows it (the name numbered where it repeats). */
    PresetMetadata metadata;

    /** The NAME the file holds. */
    juce::String ownName;

    juce::File file;
    PresetFileKind kind;

    /** What the file held when it was read (or last written here). */
    std::optional<platform::ContentStamp> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
} // namespace quenlor
