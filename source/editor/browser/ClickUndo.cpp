/*
 * A text button whose undo or redo icon is built once in the constructor as a filled outline on a
 * 24-unit grid. paint scales that outline into a square at the button's left and draws the text
 * right-aligned beside it. All of paint's colours come from one base colour, which keyboard focus,
 * the enabled state and a press each shift.
 */
#include "editor/browser/ClickUndo.h"

namespace quenlor
{
namespace
{
constexpr float gridSize = 24.0f;
constexpr float strokeWidth = 1.5f;
constexpr float cornerSize = 1.2f;
} // namespace

ClickUndo::ClickUndo (Icon shape)
    : icon (makeIcon (shape))
{
    // paint draws only inside the local bounds, so JUCE may skip clipping around it.
    setPaintingIsUnclipped (true);
}

juce::Path ClickUndo::makeIcon (Icon shape)
{
    juce::Path centreLine;

    centreLine.startNewSubPath (7.0f, 4.0f);
    centreLine.lineTo (4.0f, 7.0f);
    centreLine.lineTo (7.0f, 10.0f);

    centreLine.startNewSubPath (4.0f, 7.0f);
    centreLine.lineTo (15.0f, 7.0f);
    // JUCE measures arc angles clockwise from twelve o'clock, so 0 to pi runs from (15, 7) round
    // the right through (20, 12) to (15, 17). The final false continues the current sub-path
    // rather than starting a new one.
    centreLine.addCentredArc (15.0f, 12.0f, 5.0f, 5.0f, 0.0f, 0.0f, juce::MathConstants<float>::pi, false);
    centreLine.lineTo (8.0f, 17.0f);

    juce::Path outline;
    // Stroking turns the centre line into a closed outline, which paint fills. Non-zero winding
    // keeps the overlapping strokes, such as those meeting at (4, 7), solid instead of cancelling
    // each other.
    juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, centreLine);
    outline.setUsingNonZeroWinding (true);

    if (shape == Icon::redo)
        outline.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (gridSize, 0.0f));

    return outline;
}

void ClickUndo::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto area = getLocalBounds().toFloat().reduced (0.5f);

    // The button's own colour, else a parent's, else the look-and-feel's.
    const auto base = findColour (juce::TextButton::buttonColourId, true)
                          .withMultipliedSaturation (hasKeyboardFocus (true) ? 1.4f : 0.9f)
                          .withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f);
    const auto face = base.contrasting (isDown() ? 0.2f : 0.05f);

    g.setColour (face);
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (getLookAndFeel().findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (area, cornerSize, 1.0f);

    g.setColour (face.contrasting (0.9f));
    g.setFont (juce::Font ((float) (h - 1)));

    // A square of side h - 2 beside the left edge. It is empty for heights of 2 or less, and the
    // icon is then not drawn.
    const auto iconArea = juce::Rectangle<float> (2.0f, 1.0f, (float) (h - 2), (float) (h - 2));

    if (! iconArea.isEmpty())
        g.fillPath (icon, icon.getTransformToScaleToFit (iconArea, true, juce::Justification::centred));

    // The text box runs from x = h - 2 to w - 2. For example, h = 20 and w = 80 give 18 to 78.
    g.drawText (getButtonText(), juce::Rectangle<int> (h - 2, 0, w - h, h), juce::Justification::centredRight, true);
}
} // namespace quenlor
