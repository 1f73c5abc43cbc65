#pragma once

#include "presets/PresetMetadata.h"

namespace quenlor
{
/** One preset as the manager holds it: its parsed file, its metadata and the file it came from
    (no file for the stand-in entry of an empty folder). */
class Preset
{
public:
    /** Copies `element` (whose tag is already the state type) and reads its metadata. */
    Preset (const juce::XmlElement& element, const juce::File& sourceFile);

    /** Replaces the metadata in memory and in the XML, and rewrites the file when there is one.
        A failed write leaves the file as it was; the entry keeps the new metadata. */
    void setMetadata (const PresetMetadata& newMetadata);

    juce::XmlElement xml;
    PresetMetadata metadata;
    juce::File file;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Preset)
};

/** Writes a preset element as a preset file: UTF-8 declaration, lines wrapped at 60, "\r\n".
    JUCE writes it to a temporary file that then replaces the target, so a failed or interrupted
    write leaves the old file whole. */
bool writePresetFile (const juce::XmlElement& element, const juce::File& target);
} // namespace quenlor
