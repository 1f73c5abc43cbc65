/*
 * Guards the one browser link the program opens. The built-in maker address is checked once and
 * cached. openWebLink passes on only a link exactly equal to that address, either to a replacement
 * launcher or to the framework's default browser. The replacement sits in one function-local
 * static that setBrowserLauncher swaps and openWebLink reads.
 */
#include "platform/WebLink.h"

#include <utility>

#if ! defined (JucePlugin_ManufacturerWebsite)
 #error "The plug-in's CMake target sets COMPANY_WEBSITE, which JUCE passes on as JucePlugin_ManufacturerWebsite"
#endif

namespace quenlor::platform
{
namespace
{
BrowserLauncher& replacementLauncher()
{
    static BrowserLauncher launcher;
    return launcher;
}
} // namespace

bool isWellFormedHomePage (const juce::String& address)
{
    const juce::String scheme ("https://");

    if (! address.startsWith (scheme) || ! address.containsOnly ("abcdefghijklmnopqrstuvwxyz"
                                                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                 "0123456789-._~:/"))
        return false;

    const auto host = address.substring (scheme.length()).upToFirstOccurrenceOf ("/", false, false);

    return host.isNotEmpty() && ! host.startsWithChar ('.') && ! host.startsWithChar ('-')
        && host.containsChar ('.') && ! host.endsWithChar ('.');
}

const juce::String& makerHomePage()
{
    static const juce::String address = []
    {
        const juce::String builtIn (JucePlugin_ManufacturerWebsite);
        jassert (isWellFormedHomePage (builtIn));
        // jassert does nothing in a release build, so an ill-formed built-in address becomes empty
        // here, and openWebLink then refuses every link.
        return isWellFormedHomePage (builtIn) ? builtIn : juce::String();
    }();

    return address;
}

bool openWebLink (const juce::URL& link)
{
    const auto address = link.toString (true);

    // The comparison is exact text equality of the full address with its parameters, so a trailing
    // slash or a query makes another address.
    if (address.isEmpty() || makerHomePage().isEmpty() || address != makerHomePage())
        return false;

    // An empty std::function (after setBrowserLauncher (nullptr)) tests false and falls through to
    // the default browser.
    if (auto& launcher = replacementLauncher())
        return launcher (link);

    return link.launchInDefaultBrowser();
}

BrowserLauncher setBrowserLauncher (BrowserLauncher replacement)
{
    return std::exchange (replacementLauncher(), std::move (replacement));
}
} // namespace quenlor::platform
