#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quenlor::platform
{
/** The maker's home page, the one address the program ever opens in a browser. Empty when
    the built-in address is not a well-formed https:// address (checked once). */
const juce::String& makerHomePage();

/** True for an address that makerHomePage() accepts: "https://", a host name, and only
    characters that a shell passes through unchanged, since JUCE opens links on Linux by
    handing them to /bin/sh. */
bool isWellFormedHomePage (const juce::String& address);

/** Opens `link` in the default browser when it is the maker's home page; any other link, and
    an empty one, is refused without starting anything. False when refused or when the
    browser could not be started. Message thread only. */
bool openWebLink (const juce::URL& link);

/** Replaces what starts the browser for an accepted link (nullptr restores
    juce::URL::launchInDefaultBrowser) and returns the previous replacement. For tests. */
using BrowserLauncher = std::function<bool (const juce::URL&)>;
BrowserLauncher setBrowserLauncher (BrowserLauncher replacement);
} // namespace quenlor::platform
