#include "presets/UntrustedXml.h"

#include "platform/FileReading.h"
#include "presets/XmlAttributeScan.h"
#include "presets/XmlTagScan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace quenlor
{
namespace
{
/** An upper bound of the element count, and so of the nesting depth: every '<' that may open an
    element counts, wherever it stands. */
int countPossibleElements (const juce::String& text)
{
    int count = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() == '<' && *p != '/' && *p != '!' && *p != '?')
            ++count;

    return count;
}

/** An upper bound of the attribute count: the parser makes attributes only inside tags, each
    with a '=' outside quotes. Every '<' counts as a tag (markup that the parser would take as
    text, in a CDATA section say, can only raise the count); comments, CDATA sections and
    processing instructions make no attributes and are stepped over whole, so that their quotes
    cannot hide a tag's '=' from the count. A '=' in an attribute value (notes full of them) or
    in text counts for nothing. */
size_t countPossibleAttributes (const juce::String& text)
{
    size_t count = 0;
    scanXmlTags ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }, [&count] (const XmlTag& tag) { count += tag.unquotedEquals; });
    return count;
}

bool hasFewAttributesEach (const juce::XmlElement& element)
{
    if (element.getNumAttributes() > maxUntrustedXmlAttributesPerElement)
        return false;

    for (const auto* child : element.getChildIterator())
        if (! hasFewAttributesEach (*child))
            return false;

    return true;
}

/** A character of the private use area that the text does not hold: placeholders made of it
    and digits cannot be mistaken for anything the text holds. */
std::optional<juce::juce_wchar> unusedPrivateCharacter (const juce::String& text)
{
    constexpr juce::juce_wchar first = 0xe000, last = 0xf8ff;
    std::vector<bool> used ((size_t) (last - first + 1));
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());

    // These characters take three bytes, led by 0xee or 0xef (never a continuation byte).
    for (size_t i = 0; i + 2 < bytes.size(); ++i)
    {
        const auto lead = (uint8_t) bytes[i];

        if (lead != 0xee && lead != 0xef)
            continue;

        const auto c = (juce::juce_wchar) (((lead & 0x0f) << 12) | (((uint8_t) bytes[i + 1] & 0x3f) << 6) | ((uint8_t) bytes[i + 2] & 0x3f));

        if (c >= first && c <= last)
            used[(size_t) (c - first)] = true;
    }

    for (auto c = first; c <= last; ++c)
        if (! used[(size_t) (c - first)])
            return c;

    return std::nullopt;
}

juce::String placeholder (juce::juce_wchar marker, size_t index)
{
    return juce::String::charToString (marker) + juce::String ((juce::int64) index);
}

/** The text with each decoded value's bytes replaced by its placeholder. */
juce::String withPlaceholders (const juce::String& text, const std::vector<DecodedAttributeValue>& values, juce::juce_wchar marker)
{
    const auto* const bytes = text.toRawUTF8();
    juce::MemoryOutputStream out (text.getNumBytesAsUTF8());
    size_t from = 0;

    for (size_t i = 0; i < values.size(); ++i)
    {
        out.write (bytes + from, values[i].valueStart - from);
        out << placeholder (marker, i);
        from = values[i].valueEnd;
    }

    out.write (bytes + from, text.getNumBytesAsUTF8() - from);
    return out.toUTF8();
}

/** The elements made from tags, in document order (the order the parser made them in). */
std::vector<juce::XmlElement*> elementsInOrder (juce::XmlElement& root)
{
    std::vector<juce::XmlElement*> elements, pending { &root };

    while (! pending.empty())
    {
        auto* element = pending.back();
        pending.pop_back();
        elements.push_back (element);

        std::vector<juce::XmlElement*> children;

        for (auto* child : element->getChildIterator())
            if (! child->isTextElement())
                children.push_back (child);

        pending.insert (pending.end(), children.rbegin(), children.rend());
    }

    return elements;
}

/** Gives each placeholder's attribute its decoded value; false where a placeholder is not the
    value of the attribute the walk found it in. */
bool putDecodedValues (juce::XmlElement& root, const std::vector<DecodedAttributeValue>& values, juce::juce_wchar marker)
{
    const auto elements = elementsInOrder (root);

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& v = values[i];

        if (v.element >= (int) elements.size())
            return false;

        auto& element = *elements[(size_t) v.element];

        if (v.attribute >= element.getNumAttributes() || element.getAttributeName (v.attribute) != v.name
            || element.getAttributeValue (v.attribute) != placeholder (marker, i))
            return false;

        element.setAttribute (v.name, v.value);
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    // Parsed from text, the document has no input source, so it never opens other files.
    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();

    if (element == nullptr || ! hasFewAttributesEach (*element))
        return {};

    return element;
}

/** JUCE's parse of the text, with the values the walk decoded set afterwards in place of
    placeholders: what the parser gives for the text itself, in time linear in its size. */
std::unique_ptr<juce::XmlElement> parseWithDecodedValues (const juce::String& text)
{
    const auto scan = scanXmlAttributeValues (text, maxUntrustedXmlAttributesPerElement);
    const auto marker = scan.decoded.empty() ? std::nullopt : unusedPrivateCharacter (text);
    auto parserWork = scan.parserWork;

    if (! marker.has_value())
        for (const auto& v : scan.decoded)
            parserWork += v.entities * (uint64_t) (v.valueEnd - v.valueStart);

    if (parserWork > maxUntrustedXmlEntityWork)
        return {};

    if (! marker.has_value())
        return parseText (text);

    auto element = parseText (withPlaceholders (text, scan.decoded, *marker));

    if (element == nullptr || ! putDecodedValues (*element, scan.decoded, *marker))
    {
        jassert (element == nullptr); // the walk lost the parser's track
        return {};
    }

    return element;
}

/** The text as a string that holds only valid UTF-8 and ends at the first zero byte. */
std::optional<juce::String> decodeText (const char* bytes, size_t numBytes)
{
    if (numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                          || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return juce::String::createStringFromData (bytes, (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max()));

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        numBytes -= 3;
    }

    numBytes = strnlen (bytes, numBytes);

    if (numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (bytes, (int) numBytes))
        return std::nullopt;

    return juce::String::fromUTF8 (bytes, (int) numBytes);
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    const auto text = decodeText (static_cast<const char*> (data), numBytes);

    if (! text.has_value() || countPossibleElements (*text) > maxUntrustedXmlElements
        || countPossibleAttributes (*text) > (size_t) maxUntrustedXmlAttributes)
        return {};

    // JUCE's parser takes text that ends inside the root's start or end tag as a whole
    // document; a complete one ends with '>'.
    if (! text->trimEnd().endsWithChar ('>'))
        return {};

    // JUCE expands the entities of a document type declaration recursively and without limit,
    // so an entity that names itself overflows the stack. Presets and states never carry one.
    if (text->containsIgnoreCase ("<!DOCTYPE"))
        return {};

    // Inside an element, a processing instruction followed by text sends JUCE's parser into an
    // endless loop. Presets and states hold none but the XML declaration at the start.
    if (const auto body = text->trimStart(); body.indexOf (body.startsWith ("<?") ? 2 : 0, "<?") >= 0)
        return {};

    // For every '&' JUCE's parser searches the rest of the text for the entity's ';', so text
    // full of '&' without one takes minutes. Each '&' has a ';' after it once the last one has.
    if (const auto lastAmpersand = text->lastIndexOfChar ('&'); lastAmpersand >= 0 && text->indexOfChar (lastAmpersand, ';') < 0)
        return {};

    return parseWithDecodedValues (*text);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, size_t maxBytes)
{
    const auto read = platform::readRegularFile (file, maxBytes);

    if (! read.isWhole())
        return {};

    return parseUntrustedXml (read.bytes.getData(), read.bytes.getSize());
}
} // namespace quenlor
