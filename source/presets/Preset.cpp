/*
 * Holds one preset's XML and metadata, keeping the name listed apart from the name its file holds.
 */
#include "presets/Preset.h"

namespace quenlor
{
// A default File means no file, so kind becomes none whatever was passed.
Preset::Preset (const juce::XmlElement& element, const juce::File& sourceFile, PresetFileKind sourceKind,
                std::optional<platform::ContentStamp> sourceContent)
    : xml (element),
      metadata (metadataFromXml (element)),
      ownName (metadata.name),
      file (sourceFile),
      kind (sourceFile == juce::File() ? PresetFileKind::none : sourceKind),
      content (sourceContent)
{
}

void Preset::showMetadata (const PresetMetadata& newMetadata)
{
    metadata = newMetadata;
    ownName = newMetadata.name;

    // When the updated tree yields no XML, the old XML stays.
    if (const auto updated = metadata.metadataToTree (juce::ValueTree::fromXml (xml)).createXml())
        xml = *updated;
}

PresetMetadata Preset::ownMetadata() const
{
    auto own = metadata;
    own.name = ownName;
    return own;
}
} // namespace quenlor
