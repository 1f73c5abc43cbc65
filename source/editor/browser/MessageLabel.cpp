/*
 * A label that checks whether its trimmed text fits on one line in the look-and-feel's label font,
 * within the width inside its border. Text that fits is painted by the ordinary Label. Longer text
 * is laid out as wrapped glyphs by addJustifiedText and drawn from the top. getHeightForWidth uses
 * the same test and the same layout, so the height it gives matches what paint draws.
 */
#include "editor/browser/MessageLabel.h"

#include <cmath>

namespace quenlor
{
bool MessageLabel::fitsOnOneLine (float textWidth)
{
    const auto labelFont = getLookAndFeel().getLabelFont (*this);
    return labelFont.getStringWidthFloat (getText().trim()) <= textWidth;
}

juce::GlyphArrangement MessageLabel::wrapText (juce::Rectangle<float> textArea)
{
    const auto labelFont = getLookAndFeel().getLabelFont (*this);

    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (labelFont, getText().trim(), textArea.getX(), textArea.getY() + labelFont.getAscent(),
                             textArea.getWidth(), juce::Justification::left);
    return glyphs;
}

int MessageLabel::getHeightForWidth (int width, int oneLineHeight)
{
    const auto labelBorder = getLookAndFeel().getLabelBorderSize (*this);
    // The clamp keeps the width at zero or more when the label is narrower than its borders.
    const auto textWidth = (float) juce::jmax (0, width - labelBorder.getLeftAndRight());

    if (getText().trim().isEmpty() || fitsOnOneLine (textWidth))
        return oneLineHeight;

    // Only the width shapes the wrap, and the glyphs run on below the zero height. The bottom of
    // their box plus the bottom border gives the height: a bottom of 31.2 with a border of 3 gives
    // 35.
    const auto glyphs = wrapText ({ 0.0f, (float) labelBorder.getTop(), textWidth, 0.0f });
    const auto bottom = glyphs.getBoundingBox (0, -1, true).getBottom();
    return juce::jmax (oneLineHeight, (int) std::ceil (bottom) + labelBorder.getBottom());
}

void MessageLabel::paint (juce::Graphics& g)
{
    auto& look = getLookAndFeel();
    const auto textArea = look.getLabelBorderSize (*this).subtractedFrom (getLocalBounds()).toFloat();

    // While the label is being edited, its editor shows the text, so the ordinary painting is
    // kept.
    if (isBeingEdited() || fitsOnOneLine (textArea.getWidth()))
    {
        juce::Label::paint (g);
        return;
    }

    // As the look-and-feel draws a label, with the text wrapped from the top.
    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    g.fillAll (findColour (backgroundColourId));
    g.setColour (findColour (textColourId).withMultipliedAlpha (alpha));
    wrapText (textArea).draw (g);
    g.setColour (findColour (outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (getLocalBounds());
}
} // namespace quenlor
