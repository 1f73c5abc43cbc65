/*
 * Draws a self-painted "?" button: a rounded face in the look-and-feel's button colour, with text
 * as tall as the button in a near-opposite contrast colour. The text-off colour is recomputed from
 * that face at construction and after every look-and-feel change.
 */
#include "editor/widgets/HelpWidget.h"

namespace quenlor
{
HelpWidget::HelpWidget() : juce::TextButton (juce::String())
{
    setButtonText ("?");
    setPaintingIsUnclipped (true);
    setBufferedToImage (true);
    takeTextColour();
    setMouseCursor (juce::MouseCursor::WaitCursor);
    setWantsKeyboardFocus (false);
}

void HelpWidget::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto face = getLookAndFeel().findColour (juce::TextButton::buttonColourId);

    g.setColour (face);
    g.fillRoundedRectangle (bounds.toFloat(), 2.0f);

    g.setFont (g.getCurrentFont().withHeight ((float) getHeight()));
    g.setColour (face.contrasting (0.98f));
    g.drawFittedText (getButtonText(), bounds, juce::Justification::centred, 1);
}

// The picture is buffered: it is drawn again only on a repaint, which the framework's
// look-and-feel change brings along.
void HelpWidget::lookAndFeelChanged()
{
    // The base handler runs first so the new look is in place before the colour is read from it.
    juce::TextButton::lookAndFeelChanged();
    takeTextColour();
}

void HelpWidget::takeTextColour()
{
    setColour (juce::TextButton::textColourOffId,
               getLookAndFeel().findColour (juce::TextButton::buttonColourId).contrasting (0.9f));
}
} // namespace quenlor
