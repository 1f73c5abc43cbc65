#include "platform/FileNames.h"

#include "platform/FileReading.h"

namespace quenlor::platform
{
namespace
{
const juce::String newSuffix { ".nemora-new" };
const juce::String oldSuffix { ".nemora-old" };

/** Room for the dot, a random part and the suffix within the 255 bytes a name may take. */
constexpr size_t maxKeptBytes = 200;

/** The hash takes a separator and 16 hex digits. */
constexpr size_t hashBytes = 17;

/** The file's name as a hidden name holds it: whole when it fits, else its start and a hash of
    the whole. */
juce::String keptPartOf (const juce::String& fileName)
{
    if (fileName.getNumBytesAsUTF8() <= maxKeptBytes)
        return fileName;

    const auto hash = ContentStamp::of (fileName.toRawUTF8(), fileName.getNumBytesAsUTF8()).hash;
    return withinUtf8Bytes (fileName, maxKeptBytes - hashBytes) + "~"
         + juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}
} // namespace

juce::String withinUtf8Bytes (const juce::String& text, size_t maxBytes)
{
    size_t bytes = 0;
    int characters = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++characters)
    {
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());

        if (bytes > maxBytes)
            return text.substring (0, characters);
    }

    return text;
}

namespace hiddenNames
{
juce::String forReplacement (const juce::String& fileName) { return "." + keptPartOf (fileName) + newSuffix; }

juce::String forNewFile (const juce::String& fileName, juce::Random& random)
{
    return "." + keptPartOf (fileName) + "." + juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8) + newSuffix;
}

juce::String forOldBytes (const juce::String& fileName) { return "." + keptPartOf (fileName) + oldSuffix; }

bool isTemporary (const juce::String& hiddenName) { return hiddenName.startsWithChar ('.') && hiddenName.endsWith (newSuffix); }

bool isOldBytes (const juce::String& hiddenName) { return hiddenName.startsWithChar ('.') && hiddenName.endsWith (oldSuffix); }
} // namespace hiddenNames
} // namespace quenlor::platform
