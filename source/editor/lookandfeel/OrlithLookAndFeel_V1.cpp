#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"

#include "editor/lookandfeel/SchemeColourTable.h"

#include "NemoraBinaryData.h"

namespace quenlor
{
OrlithLookAndFeel_V1::OrlithLookAndFeel_V1()
{
    // The dark colours overwrite the framework's defaults for every id the scheme decides.
    refreshSchemeColours();

    // The image cache is keyed by the resource's address, so every look-and-feel shares one
    // decoded picture. An undecodable resource leaves the image null; knobs then draw without it.
    knobImage = juce::ImageCache::getFromMemory (NemoraBinaryData::knob_png, NemoraBinaryData::knob_pngSize);
}

OrlithLookAndFeel_V1::~OrlithLookAndFeel_V1() = default;

void OrlithLookAndFeel_V1::loadColourScheme (const ColourScheme& scheme)
{
    colourScheme = scheme;
    refreshSchemeColours();
}

void OrlithLookAndFeel_V1::refreshSchemeColours()
{
    writeSchemeColours (*this, colourScheme);
}

juce::Typeface::Ptr OrlithLookAndFeel_V1::getTypefaceForFont (const juce::Font& font)
{
    if (auto face = panelTypefaces->getFaceStandingInFor (font))
        return face;

    return LookAndFeel_V3::getTypefaceForFont (font);
}
} // namespace quenlor
