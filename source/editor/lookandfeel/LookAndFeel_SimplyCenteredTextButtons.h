#pragma once

#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"

namespace quenlor
{
/** The preset toolbar's look-and-feel: OrlithLookAndFeel_V1 with button captions that use
    nearly the whole button height, so that small toolbar buttons hold their text. */
class LookAndFeel_SimplyCenteredTextButtons : public OrlithLookAndFeel_V1
{
public:
    LookAndFeel_SimplyCenteredTextButtons() = default;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Where a toolbar button of this size sets its caption: no margin above or below for
        buttons under 50 pixels high, and one pixel higher than the button's top. */
    static juce::Rectangle<int> getToolbarButtonTextArea (int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_SimplyCenteredTextButtons)
};
} // namespace quenlor
