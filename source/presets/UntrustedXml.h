#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace quenlor
{
/** Parses XML that comes from outside (a preset file, a host's state block). Text that JUCE 7's
    parser cannot take safely counts as text that does not parse: invalid UTF-8 (the parser
    reads past the end of text that ends inside a broken sequence) and more than
    maxUntrustedXmlElements element tags (the parser recurses once per nesting level, and a
    host may call from a thread with a small stack). Text that does not end with '>' is cut
    short: JUCE's parser would take text that ends inside the root's tags. A document type
    declaration is refused (JUCE's entity expansion has no limit), and so is a processing
    instruction anywhere but at the start (JUCE's parser can loop on one), and text with an
    '&' that no ';' follows (the parser's search for it is quadratic). A UTF-8 or UTF-16
    byte-order mark is understood. External entities are never read. Attributes are bounded
    too: JUCE pools every attribute name and looks every attribute up one by one, so a few
    hundred thousand of them take minutes. The tags of the text may hold at most
    maxUntrustedXmlAttributes '=' signs outside quoted values (each attribute the parser makes
    takes one), and a parsed element with more than maxUntrustedXmlAttributesPerElement
    attributes is refused as a whole. Attribute values with entities are decoded by a walk
    that follows the parser (XmlAttributeScan.h), since the parser's own decoding takes time
    that grows with entities x length (seconds for the 4 MiB of notes a preset may hold); the
    element is the parser's own for the text, with the same values. The values the walk leaves
    to the parser may cost it at most maxUntrustedXmlEntityWork. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t numBytes);

/** The same for a whole file of at most `maxBytes`; nullptr when it cannot be read, is larger,
    or is no regular file (a pipe or a device is never opened for a blocking read). */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, size_t maxBytes = 4 * 1024 * 1024);

/** Far above the 60 or so elements of a state or preset, far below what the parser's recursion
    can take on a 512 KiB thread stack. */
inline constexpr int maxUntrustedXmlElements = 1024;

/** A preset or state holds about 120 attributes, two on each parameter's element; these bounds
    leave room for other programs' documents, and keep the
    parser's and the tree's work on them to milliseconds. */
inline constexpr int maxUntrustedXmlAttributes = 8192;
inline constexpr int maxUntrustedXmlAttributesPerElement = 256;

/** Entities x bytes of the attribute values the parser decodes itself: 250 entities in the
    4 MB of a preset's notes, which cost the parser about 40 ms of a Release build. JUCE never
    writes what the walk leaves to it (unknown or odd entities), so only text written by other
    programs or by hand comes near. */
inline constexpr uint64_t maxUntrustedXmlEntityWork = 1'000'000'000;
} // namespace quenlor
