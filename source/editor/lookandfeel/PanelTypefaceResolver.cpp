#include "editor/lookandfeel/PanelTypefaceResolver.h"

namespace quenlor
{
PanelTypefaceResolver::PanelTypefaceResolver()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);

    // Faces found before the mapping was in place would otherwise be reused.
    juce::Typeface::clearTypefaceCache();
}

PanelTypefaceResolver::~PanelTypefaceResolver()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    juce::Typeface::clearTypefaceCache();
}

juce::Typeface::Ptr PanelTypefaceResolver::getTypefaceForFont (const juce::Font& font)
{
    if (auto face = panelTypefaces->getFaceStandingInFor (font))
        return face;

    return LookAndFeel_V4::getTypefaceForFont (font);
}
} // namespace quenlor
