#include "presets/Preset.h"

namespace quenlor
{
Preset::Preset (const juce::XmlElement& element, const juce::File& sourceFile, PresetFileKind sourceKind)
    : xml (element),
      metadata (metadataFromXml (element)),
      file (sourceFile),
      kind (sourceFile == juce::File() ? PresetFileKind::none : sourceKind)
{
}

void Preset::showMetadata (const PresetMetadata& newMetadata)
{
    metadata = newMetadata;

    if (const auto updated = metadata.metadataToTree (juce::ValueTree::fromXml (xml)).createXml())
        xml = *updated;
}

PresetWriteResult Preset::setMetadata (const PresetMetadata& newMetadata)
{
    showMetadata (newMetadata);

    if (file == juce::File())
        return PresetWriteResult::failed;

    // Its XML holds the PROGRAM element alone: written, it would replace the whole preset.
    if (kind == PresetFileKind::tooLarge)
        return PresetWriteResult::tooLarge;

    return writePresetFile (xml, file);
}
} // namespace quenlor
