/*
 * Decodes the embedded regular and bold faces once, at construction, and answers which face a font
 * should use. A bold face that fails to decode falls back to the regular one. When the regular
 * face fails, the family name stays empty and getFaceStandingInFor returns null for every font.
 */
#include "editor/lookandfeel/PanelTypefaces.h"

#include "NemoraBinaryData.h"

namespace quenlor
{
namespace
{
    juce::Typeface::Ptr decodeFace (const char* data, int size)
    {
        auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

        // A face that the font engine could not read comes back without a name.
        if (face == nullptr || face->getName().isEmpty())
            return nullptr;

        return face;
    }
} // namespace

PanelTypefaces::PanelTypefaces()
    : regular (decodeFace (NemoraBinaryData::Ruvoz_ttf, NemoraBinaryData::Ruvoz_ttfSize)),
      bold (decodeFace (NemoraBinaryData::RuvozBold_ttf, NemoraBinaryData::RuvozBold_ttfSize))
{
    if (regular != nullptr)
        familyName = regular->getName();

    // If both faces fail to decode, both stay null.
    if (bold == nullptr)
        bold = regular;
}

juce::Typeface::Ptr PanelTypefaces::getFaceFor (const juce::Font& font) const
{
    return font.isBold() ? bold : regular;
}

juce::Typeface::Ptr PanelTypefaces::getFaceStandingInFor (const juce::Font& font) const
{
    const auto& name = font.getTypefaceName();

    if (familyName.isEmpty() || (name != juce::Font::getDefaultSansSerifFontName() && name != familyName))
        return nullptr;

    return getFaceFor (font);
}
} // namespace quenlor
