#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quenlor
{
/** The panel's embedded typeface, in its regular and bold faces, decoded from the
    program's resources. Meant to be held through a juce::SharedResourcePointer so that
    every look-and-feel shares one decoded copy of each face. */
class PanelTypefaces
{
public:
    PanelTypefaces();

    /** The family name the embedded faces report (empty when they could not be decoded). */
    const juce::String& getFamilyName() const noexcept { return familyName; }

    /** The bold face for a bold font, else the regular face; null when not decoded. */
    juce::Typeface::Ptr getFaceFor (const juce::Font& font) const;

    /** The face that stands in for a font of the default sans-serif or of the panel's own
        family; null for any other font, or when the faces were not decoded. */
    juce::Typeface::Ptr getFaceStandingInFor (const juce::Font& font) const;

    juce::Typeface::Ptr getRegular() const { return regular; }
    juce::Typeface::Ptr getBold() const { return bold; }

private:
    juce::Typeface::Ptr regular, bold;
    juce::String familyName;

    JUCE_DECLARE_NON_COPYABLE (PanelTypefaces)
};
} // namespace quenlor
