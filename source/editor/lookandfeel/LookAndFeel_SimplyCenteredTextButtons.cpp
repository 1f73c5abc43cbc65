/*
 * Sets text button captions in an area nearly the full button height, so small toolbar buttons
 * keep their text.
 */
#include "editor/lookandfeel/LookAndFeel_SimplyCenteredTextButtons.h"

namespace quenlor
{
void LookAndFeel_SimplyCenteredTextButtons::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonCaption (g, button, getTextButtonFont (button, button.getHeight()),
                       getToolbarButtonTextArea (button.getWidth(), button.getHeight()), 0.0f);
}

juce::Rectangle<int> LookAndFeel_SimplyCenteredTextButtons::getToolbarButtonTextArea (int width, int height)
{
    // Rounding makes the indent 0 below 50 pixels and 1 above; e.g. height 30 gives area y -1,
    // height 30, while height 60 gives y 0, height 58.
    const auto yIndent = juce::jmin (1, juce::roundToInt ((float) height * 0.01f));
    return { 1, yIndent - 1, width - 2, height - 2 * yIndent };
}
} // namespace quenlor
