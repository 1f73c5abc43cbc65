#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quenlor
{
/** An attribute value with entities, decoded exactly as JUCE 7's parser decodes it. */
struct DecodedAttributeValue
{
    int element = 0;             // the element's place in document order (the root is 0)
    int attribute = 0;           // the attribute's place among its element's attributes
    juce::String name;
    size_t valueStart = 0;       // the bytes of the text between the quotes
    size_t valueEnd = 0;
    uint64_t entities = 0;
    juce::String value;
};

/** What a walk through XML text found before the parser reads it. */
struct XmlAttributeScan
{
    std::vector<DecodedAttributeValue> decoded;

    /** The parser appends every entity of a value, and every run between two, to a string that
        grows by exact reallocation: a value costs it about entities x bytes. This is that sum
        over the values left to it: those with an entity the walk does not decode, and all of
        the text past the point where the walk stopped following the parser. */
    uint64_t parserWork = 0;
};

/** Walks the text as JUCE 7.0.5's XmlDocument reads it (the same steps, the same character
    tests), in time linear in its size, and decodes the attribute values whose entities are all
    the plain ones: amp, quot, apos, lt and gt in any letter case, and &#N; or &#xN; naming a
    character from U+0001 to U+10FFFF other than a surrogate, within the parser's digit limits.
    Where the parser does something the walk does not follow (a tag name after blanks, an
    attribute without quotes, an entity in text that the parser reads as markup, any error), the
    walk stops and counts the rest of the text as the parser's work. A value is decoded only
    when its element holds no earlier attribute of the same name (the element can then be given
    it by name) and only below `maxAttributesPerElement` (the guard refuses such elements). */
XmlAttributeScan scanXmlAttributeValues (const juce::String& text, int maxAttributesPerElement);
} // namespace quenlor
