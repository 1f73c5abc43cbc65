#pragma once

#include <juce_core/juce_core.h>

namespace quenlor::platform
{
/** The longest start of `text`, in whole characters, that takes at most `maxBytes` of UTF-8. */
juce::String withinUtf8Bytes (const juce::String& text, size_t maxBytes);

/** The names of the hidden files that a write keeps beside the file `fileName` (never names
    that a listing of "*.xml" finds):
    - ".<name>.nemora-new": the new bytes of a replace, before they take the file's place;
    - ".<name>.<random>.nemora-new": the bytes of a new file, before it gets its name;
    - ".<name>.nemora-old": the old bytes of a write in place, until the new ones are synced.
    A name too long to fit is cut and followed by a hash of the whole name, so that two long
    names with the same start never share a hidden file. */
namespace hiddenNames
{
juce::String forReplacement (const juce::String& fileName);
juce::String forNewFile (const juce::String& fileName, juce::Random& random);
juce::String forOldBytes (const juce::String& fileName);

bool isTemporary (const juce::String& hiddenName);
bool isOldBytes (const juce::String& hiddenName);
} // namespace hiddenNames
} // namespace quenlor::platform
