#pragma once

#include <juce_core/juce_core.h>

namespace quenlor::platform
{
/** The user's per-user application-data folder, as the platform names it (the roaming
    AppData folder on Windows; on Linux the XDG_CONFIG_HOME line of ~/.config/user-dirs.dirs
    when it names a folder, else ~/.config, as JUCE does not read that variable from the
    environment). It is looked up afresh on every call and never created here; an empty File
    when the lookup fails. */
juce::File getUserApplicationDataFolder();

/** The maker's shared folder: the application-data folder + "Quenlor Data". */
juce::File getMakerDataFolder();

/** The product folder of one product: the maker's folder + productName. */
juce::File getProductDataFolder (const juce::String& productName);
} // namespace quenlor::platform
