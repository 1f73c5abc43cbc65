#include "presets/Preset.h"

namespace quenlor
{
Preset::Preset (const juce::XmlElement& element, const juce::File& sourceFile, PresetFileKind sourceKind,
                std::optional<platform::ContentStamp> sourceContent)
    : xml (element),
      metadata (metadataFromXml (element)),
      file (sourceFile),
      kind (sourceFile == juce::File() ? PresetFileKind::none : sourceKind),
      content (sourceContent)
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

    const auto result = writePresetFile (xml, file, content);

    if (result == PresetWriteResult::written)
        content = platform::ContentStamp::of (presetFileText (xml));

    return result;
}
} // namespace quenlor
