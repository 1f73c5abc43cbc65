/*
 * A translucent overlay that fades in and out over the presets panel, with three hint labels
 * placed over the areas they explain. toggleVisible is the only switch, and three things call it:
 * the close button, a mouse-up anywhere on the overlay and a plain Escape. While the overlay is
 * shown it also listens to its own children's mouse events. resized splits the area as the presets
 * panel does: the left fifth holds the filter hint, a top band on the right holds the autoload
 * hint and the "X", and the edit hint fills the rest.
 */
#include "editor/browser/PresetsHelpPanel.h"

#include "editor/browser/PlainEscape.h"

namespace quenlor
{
namespace
{
constexpr float hintFontHeight = 24.0f;
} // namespace

PresetsHelpPanel::PresetsHelpPanel()
{
    filterHint.setText ("Multi-select items to filter the list of presets", juce::dontSendNotification);
    filterHint.setJustificationType (juce::Justification::centred);
    filterHint.setFont (juce::Font (hintFontHeight));

    editHint.setText ("Double click on cells to edit", juce::dontSendNotification);
    editHint.setJustificationType (juce::Justification::centred);
    editHint.setFont (juce::Font (hintFontHeight));

    autoloadHint.setText ("Select to load the currently selected preset in the table ->", juce::dontSendNotification);
    autoloadHint.setJustificationType (juce::Justification::right);

    addAndMakeVisible (filterHint);
    addAndMakeVisible (editHint);
    addAndMakeVisible (autoloadHint);
    addAndMakeVisible (closeButton);

    // The overlay listens to its own keys, so Escape reaches keyPressed while it holds focus.
    addKeyListener (this);
    setWantsKeyboardFocus (true);

    closeButton.onClick = [this] { toggleVisible(); };
}

PresetsHelpPanel::~PresetsHelpPanel()
{
    // The mouse listener exists only while the overlay is shown, so it is removed here too in case
    // the overlay is destroyed while visible.
    removeMouseListener (this);
    removeKeyListener (this);
}

void PresetsHelpPanel::toggleVisible()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (! isVisible())
    {
        animator.fadeIn (this, fadeMilliseconds);

        // Clicks on the hints close the overlay too.
        addMouseListener (this, true);
        // Taking focus sends the next Escape to this overlay rather than to the panel beneath it.
        grabKeyboardFocus();
        repaint();
        return;
    }

    // Removing the listener before fading out means the next fade-in adds it once, not twice.
    removeMouseListener (this);
    animator.fadeOut (this, fadeMilliseconds);
}

void PresetsHelpPanel::mouseUp (const juce::MouseEvent&)
{
    toggleVisible();
}

bool PresetsHelpPanel::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false lets other keys pass on to further listeners.
    if (! isPlainEscape (key))
        return false;

    toggleVisible();
    return true;
}

void PresetsHelpPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (overlayColour));
}

void PresetsHelpPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Example: with w = 500, left is 100 and right is 400, and the filter hint spans x 2 to 98.
    const auto left = juce::jmin (w / 5, w);
    const auto right = w - left;
    filterHint.setBounds (2, 0, juce::jmax (0, left - 4), h);

    const auto band = juce::jmin (h, bandHeight);
    closeButton.setBounds (left, 0, right, band);
    closeButton.changeWidthToFitText();
    const auto closeWidth = juce::jmin (closeButton.getWidth() + 4, right);
    // Example: a fitted width of 20 gives closeWidth 24, so the button sits at x 478 with width
    // 20, inset 2 on each side inside the band.
    closeButton.setBounds (left + right - closeWidth + 2, 2, juce::jmax (0, closeWidth - 4), juce::jmax (0, band - 4));

    // Example: with hintOffset 60, the hint starts at x 160 and is 400 - 24 - 120 = 256 wide.
    autoloadHint.setBounds (left + hintOffset, 0, juce::jmax (0, right - closeWidth - 2 * hintOffset), band);
    editHint.setBounds (left, band, right, h - band);
}
} // namespace quenlor
