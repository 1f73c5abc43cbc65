#include "presets/Preset.h"

namespace quenlor
{
Preset::Preset (const juce::XmlElement& element, const juce::File& sourceFile)
    : xml (element),
      metadata (metadataFromXml (element)),
      file (sourceFile)
{
}

void Preset::setMetadata (const PresetMetadata& newMetadata)
{
    metadata = newMetadata;

    const auto tree = metadata.metadataToTree (juce::ValueTree::fromXml (xml));

    if (const auto updated = tree.createXml())
    {
        xml = *updated;

        if (file != juce::File())
            writePresetFile (xml, file);
    }
}

bool writePresetFile (const juce::XmlElement& element, const juce::File& target)
{
    return element.writeTo (target, juce::XmlElement::TextFormat());
}
} // namespace quenlor
