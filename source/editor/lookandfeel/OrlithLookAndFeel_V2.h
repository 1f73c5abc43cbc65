#pragma once

#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"

#include <memory>

namespace quenlor
{
/** The panel's program-wide default look-and-feel, and the look of the rotary knobs in the
    dark scheme: its own knob (value arc, shadowed arrow, centre disc), slider text boxes in
    the bar-slider text colour, framed popup-menu items in bold, and bold button captions.
    Everything else, colours included, is OrlithLookAndFeel_V1's. */
class OrlithLookAndFeel_V2 : public OrlithLookAndFeel_V1
{
public:
    OrlithLookAndFeel_V2();

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrlithLookAndFeel_V2)
};

/** A look-and-feel of its own for a message box about `component`: the panel's look in the
    scheme the component draws with, to outlive the panel if need be; null when the component
    draws with no panel look. */
std::shared_ptr<juce::LookAndFeel> makeMessageBoxLook (juce::Component& component);
} // namespace quenlor
