#include "platform/DataFolder.h"

namespace quenlor::platform
{
juce::File getUserApplicationDataFolder()
{
    // JUCE resolves this per platform (the shell's special folder on Windows, XDG on Linux).
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    if (! juce::File::isAbsolutePath (folder.getFullPathName()))
        return {};

    return folder;
}

juce::File getMakerDataFolder()
{
    // A failed lookup leaves an empty base, so the path then starts at the root separator.
    return getUserApplicationDataFolder().getChildFile ("Quenlor Data");
}

juce::File getProductDataFolder (const juce::String& productName)
{
    return getMakerDataFolder().getChildFile (productName);
}
} // namespace quenlor::platform
