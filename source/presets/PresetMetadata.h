#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace quenlor
{
/** A preset's name, author, type and notes: the "PROGRAM" and "NOTES" children of its tree. */
struct PresetMetadata
{
    juce::String name;
    juce::String author;
    juce::String type;
    juce::String notes;

    /** A copy of `source` with this metadata in it: "PROGRAM" (NAME, TYPE, AUTHOR) as the first
        child and a "NOTES" child (TEXT), each created when missing. */
    juce::ValueTree metadataToTree (const juce::ValueTree& source) const;

    bool operator== (const PresetMetadata& other) const
    {
        return name == other.name && author == other.author && type == other.type && notes == other.notes;
    }

    bool operator!= (const PresetMetadata& other) const { return ! operator== (other); }
};

/** A pending metadata edit, in the metadata table's column order; an empty field leaves its
    field unchanged. */
struct PresetInfo
{
    juce::String name;
    juce::String type;
    juce::String author;
    juce::String notes;
};

/** The metadata of a parameter tree; name "[init]" when it has no "PROGRAM" child. Child types
    match exactly. */
PresetMetadata metadataFromTree (const juce::ValueTree& tree);

/** The metadata of a parsed preset file; the same defaults, but element names match in any
    letter case (as JUCE's XmlElement::getChildByName does). */
PresetMetadata metadataFromXml (const juce::XmlElement& xml);
} // namespace quenlor
