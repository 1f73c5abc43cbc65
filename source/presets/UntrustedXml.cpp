#include "presets/UntrustedXml.h"

#include "platform/FileReading.h"

#include <algorithm>
#include <cstring>
#include <optional>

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

/** An upper bound of the attribute count: the parser reads one '=' for every attribute it
    makes, wherever the text puts it. */
size_t countPossibleAttributes (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return (size_t) std::count (bytes, bytes + text.getNumBytesAsUTF8(), '=');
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

    // Parsed from text, the document has no input source, so it never opens other files.
    juce::XmlDocument document (*text);
    auto element = document.getDocumentElement();

    if (element == nullptr || ! hasFewAttributesEach (*element))
        return {};

    return element;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, size_t maxBytes)
{
    const auto read = platform::readRegularFile (file, maxBytes);

    if (! read.isWhole())
        return {};

    return parseUntrustedXml (read.bytes.getData(), read.bytes.getSize());
}
} // namespace quenlor
