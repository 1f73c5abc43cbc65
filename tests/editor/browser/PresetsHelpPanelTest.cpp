// The help overlay of the presets panel: opening and closing by click, button and Escape,
// and its layout over the panel's controls.

#include "BrowserFixture.h"

#include "common/PaintedImages.h"

namespace nemora::test
{
namespace
{
using quenlor::PresetsHelpPanel;

// Checks the help overlay of the presets panel. Before each test the fixture writes the standard
// presets, starts the browser, opens the presets panel and clicks its help button, so every test
// starts with the overlay shown. The tests then look at its bounds, focus, hint texts and tint.
// They close it by a click on a hint, by its own close button or by Escape. They also squeeze it
// until no room is left for the autoload hint.
class HelpPanel : public BrowserFixture
{
protected:
    void SetUp() override
    {
        writeStandardPresets();
        startBrowser();
        openPresetsPanel();
        click (presetsPanel().helpButton);
        // A fatal assertion in SetUp skips the test body, so no test runs against an overlay that
        // failed to open.
        ASSERT_TRUE (help().isVisible());
    }

    // The overlay is a member of the presets panel, so this gives a reference into the panel the
    // fixture built.
    PresetsHelpPanel& help() { return presetsPanel().helpPanel; }
};

TEST_F (HelpPanel, OpensOverThePanelWithTheThreeHints)
{
    EXPECT_EQ (help().getBounds(), presetsPanel().getLocalBounds());
    EXPECT_TRUE (help().hasKeyboardFocus (true));
    EXPECT_EQ (help().filterHint.getText(), "Multi-select items to filter the list of presets");
    EXPECT_EQ (help().editHint.getText(), "Double click on cells to edit");
    EXPECT_EQ (help().autoloadHint.getText(), "Select to load the currently selected preset in the table ->");

    // The hints sit over what they explain.
    EXPECT_EQ (help().filterHint.getBounds(), juce::Rectangle<int> (2, 0, 156, 303));
    // The edit hint covers the table's area: from x 160, past the tree, and from y 18, below the
    // band, to the panel's 804 by 303 corner.
    EXPECT_EQ (help().editHint.getBounds(), juce::Rectangle<int> (160, 18, 644, 285));
    EXPECT_EQ (help().closeButton.getBounds(), presetsPanel().closeButton.getBounds());
    // hintOffset is the width of the help and autoload buttons with their gaps, so the hint ends
    // short of them by exactly that inset.
    EXPECT_EQ (help().autoloadHint.getRight() + help().hintOffset, presetsPanel().closeButton.getX() - 2)
        << "the hint's right end, moved by the inset, meets the panel's own buttons";
    EXPECT_EQ (help().autoloadHint.getX(), 160 + help().hintOffset);

    // Only the overlay's own paint runs here, not its children's, so no hint text reaches the
    // pixel sampled at (5, 5).
    const auto image = paintImage (10, 10, [this] (juce::Graphics& g) { help().paint (g); });
    EXPECT_TRUE (coloursNear (image.getPixelAt (5, 5), juce::Colour (0xc0008080), 1)) << "teal at alpha 192";
}

TEST_F (HelpPanel, AClickOnAHintClosesItOnce)
{
    click (help().editHint);
    EXPECT_FALSE (help().isVisible());
    EXPECT_TRUE (presetsPanel().isVisible());

    // A second click, now on the table under the overlay, must not bring the overlay back.
    click (presetsPanel().metadataTable);
    EXPECT_FALSE (help().isVisible()) << "the overlay no longer hears clicks";
}

TEST_F (HelpPanel, ClosesByItsButtonAndKeepsThePresetsPanelOpen)
{
    click (help().closeButton);
    EXPECT_FALSE (help().isVisible());
    EXPECT_TRUE (presetsPanel().isVisible());
    EXPECT_FLOAT_EQ (presetsPanel().titleLabel.getAlpha(), 1.0f);
}

TEST_F (HelpPanel, ClosesByPlainEscapeOnly)
{
    // A false return leaves Shift+Escape and a plain letter to other handlers, and the overlay
    // stays open.
    EXPECT_FALSE (help().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), &help()));
    EXPECT_FALSE (help().keyPressed (juce::KeyPress ('a'), &help()));
    EXPECT_TRUE (help().isVisible());

    EXPECT_TRUE (help().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &help()));
    // The close is checked only after finishAnimations has run the pending animations out.
    finishAnimations();
    EXPECT_FALSE (help().isVisible());
    EXPECT_TRUE (presetsPanel().isVisible()) << "Escape closes only the help";
}

TEST_F (HelpPanel, ANarrowPanelGivesTheAutoloadHintNoWidth)
{
    // With a 40-pixel inset in a 60-pixel overlay, the room for the autoload hint, which starts at
    // 160 plus the inset, would be negative, so its width is clamped to zero.
    help().hintOffset = 40;
    help().setSize (60, 100);

    EXPECT_EQ (help().autoloadHint.getWidth(), 0);

    for (auto* child : help().getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
}
} // namespace
} // namespace nemora::test
