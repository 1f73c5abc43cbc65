/*
 * Converts a preset's metadata between its stored form and PresetMetadata. metadataToTree writes
 * name, type and author onto a program child moved to the front of a copied tree, and notes onto a
 * notes child. metadataFromTree and metadataFromXml read these back from a value tree or a parsed
 * XML element, starting from the default preset name so that a missing program child still yields
 * a named preset. Only the XML reader matches tag names in any letter case.
 */
#include "presets/PresetMetadata.h"

#include "presets/PresetIds.h"

namespace quenlor
{
juce::ValueTree PresetMetadata::metadataToTree (const juce::ValueTree& source) const
{
    // Works on a copy, so the caller's tree is never changed.
    auto tree = source.createCopy();

    auto programChild = tree.getOrCreateChildWithName (presetIds::program, nullptr);
    const auto programIndex = tree.indexOf (programChild);

    // The program child ends up first whether it was found further down or just appended at the
    // end.
    if (programIndex != 0)
        tree.moveChild (programIndex, 0, nullptr);

    programChild.setProperty (presetIds::name, name, nullptr);
    programChild.setProperty (presetIds::type, type, nullptr);
    programChild.setProperty (presetIds::author, author, nullptr);

    tree.getOrCreateChildWithName (presetIds::notes, nullptr).setProperty (presetIds::text, notes, nullptr);
    return tree;
}

PresetMetadata metadataFromTree (const juce::ValueTree& tree)
{
    PresetMetadata metadata;
    metadata.name = presetIds::defaultPresetName;

    const auto programChild = tree.getChildWithName (presetIds::program);

    if (programChild.isValid())
    {
        // The default name covers a program child without a name property; missing type or author
        // read as empty strings.
        metadata.name = programChild.getProperty (presetIds::name, presetIds::defaultPresetName).toString();
        metadata.type = programChild.getProperty (presetIds::type).toString();
        metadata.author = programChild.getProperty (presetIds::author).toString();
    }

    const auto notesChild = tree.getChildWithName (presetIds::notes);

    if (notesChild.isValid())
        metadata.notes = notesChild.getProperty (presetIds::text).toString();

    return metadata;
}

namespace
{
// XmlElement::getChildByName matches in any letter case too, but asserts on such a match.
const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::Identifier& tag)
{
    // Returns the first match in document order, so a later child with the same tag in another
    // case is ignored.
    for (const auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag.toString()))
            return child;

    return nullptr;
}
} // namespace

PresetMetadata metadataFromXml (const juce::XmlElement& xml)
{
    PresetMetadata metadata;
    metadata.name = presetIds::defaultPresetName;

    if (const auto* programElement = findChildIgnoringCase (xml, presetIds::program))
    {
        metadata.name = programElement->getStringAttribute (presetIds::name, presetIds::defaultPresetName);
        metadata.type = programElement->getStringAttribute (presetIds::type);
        metadata.author = programElement->getStringAttribute (presetIds::author);
    }

    if (const auto* notesElement = findChildIgnoringCase (xml, presetIds::notes))
        metadata.notes = notesElement->getStringAttribute (presetIds::text);

    return metadata;
}
} // namespace quenlor
