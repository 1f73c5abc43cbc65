#pragma once

#include "presets/PresetFiles.h"
#include "presets/PresetMetadata.h"

namespace quenlor
{
/** One preset as the manager holds it: its parsed file, its metadata, the file it came from
    (no file for the stand-in entry of an empty folder) and how far that file may be written. */
class Preset
{
public:
    /** Copies `element` (whose tag is already the state type) and reads its metadata. */
    Preset (const juce::XmlElement& element, const juce::File& sourceFile,
            PresetFileKind sourceKind = PresetFileKind::ordinary);

    /** Replaces the metadata in memory and in the XML, and rewrites the file when there is one.
        A failed write leaves the file as it was; the entry keeps the new metadata. */
    PresetWriteResult setMetadata (const PresetMetadata& newMetadata);

    /** Replaces the metadata in memory and in the XML only: the file keeps its bytes. */
    void showMetadata (const PresetMetadata& newMetadata);

    /** Whether the user may have the file written (through a link, where it is one). */
    bool isWritable() const noexcept { return kind == PresetFileKind::ordinary || kind == PresetFileKind::shared; }

    /** Whether the file can be loaded: the stand-in and every file within the size bound. */
    bool isLoadable() const noexcept { return kind != PresetFileKind::tooLarge; }

    juce::XmlElement xml;
    PresetMetadata metadata;
    juce::File file;
    PresetFileKind kind;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};
} // namespace quenlor
