// Buttons, toggles, tooltips and alert windows drawn by the base look-and-feel.

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace quenlor;
using namespace nemora::test;

namespace
{
// The colour of the mark a V1 look-and-feel draws on a toggled-on text button; isOrange and the
// square tests below match against it.
const juce::Colour orange (0xffffa500);

bool isOrange (juce::Colour c)
{
    // Only fully opaque pixels count, so the partly blended pixels where the mark meets the face
    // are left out and the orange count of a drawn mark is an exact square.
    return c.getAlpha() == 255 && hasColourOf (c, orange, 2);
}

/** A text button with an opaque face and no caption, drawn by a V1 look-and-feel. */
class TextButtonFixture : public ::testing::Test
{
protected:
    // Declared before the button, so the button is destroyed first and never outlives the
    // look-and-feel it points to.
    OrlithLookAndFeel_V1 laf;
    juce::TextButton button;

    void SetUp() override
    {
        button.setLookAndFeel (&laf);
        // Both face colours are the same, so toggling leaves the face unchanged and the orange
        // mark is the only thing that differs between the on and off cases.
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff204080));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff204080));
        // Pure green, so the outline test can find the outline with a simple green-high, red-low
        // test that no face pixel passes.
        button.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff00ff00));
        button.setSize (60, 22);
    }

    // Detaches the look-and-feel while both members still exist, so the button holds no pointer to
    // it at destruction.
    void TearDown() override { button.setLookAndFeel (nullptr); }
};

//==============================================================================
struct MarkCase
{
    const char* name;
    int height;
    bool toggled;
    // Flags from juce::Button's connected-edge values, passed as they are to setConnectedEdges.
    int connectedEdges;
    int expectedSide;   // side of the orange square, 0 when none is drawn
};

// Lets gtest print the case's name in failure messages instead of the raw bytes of the struct.
void PrintTo (const MarkCase& c, std::ostream* os) { *os << c.name; }

// Each case gets a fresh fixture and sets its own height, toggle state and connected edges on top
// of it.
class ToggledOnMarkTest : public TextButtonFixture, public ::testing::WithParamInterface<MarkCase> {};

TEST_P (ToggledOnMarkTest, OrangeSquareInTheTopLeftCorner)
{
    const auto& c = GetParam();
    button.setSize (60, c.height);
    button.setToggleState (c.toggled, juce::dontSendNotification);
    button.setConnectedEdges (c.connectedEdges);

    const auto image = paintComponent (button);

    // An orange count of exactly side times side means a filled square and no other orange pixel,
    // and zero when no mark is expected.
    EXPECT_EQ (countPixels (image, isOrange), c.expectedSide * c.expectedSide);

    // The three probes pin the square's place: for side 4, pixels 1 to 4 in both directions are
    // orange and pixel 5 on the top row is not, so the square starts one pixel in from the
    // top-left corner.
    if (c.expectedSide > 0)
    {
        EXPECT_TRUE (isOrange (image.getPixelAt (1, 1)));
        EXPECT_TRUE (isOrange (image.getPixelAt (c.expectedSide, c.expectedSide)));
        EXPECT_FALSE (isOrange (image.getPixelAt (c.expectedSide + 1, 1)));
    }
}

// Bottom, left or right connections suppress the mark, but a top connection keeps it; heights 22
// and 7 give sides 4 and 1, and 6 is too low for any mark.
INSTANTIATE_TEST_SUITE_P (Buttons, ToggledOnMarkTest,
    ::testing::Values (MarkCase { "Height22", 22, true, 0, 4 },
                       MarkCase { "Height7", 7, true, 0, 1 },
                       MarkCase { "Height6TooSmall", 6, true, 0, 0 },
                       MarkCase { "NotToggled", 22, false, 0, 0 },
                       MarkCase { "ConnectedOnBottom", 22, true, juce::Button::ConnectedOnBottom, 0 },
                       MarkCase { "ConnectedOnTopStillMarked", 22, true, juce::Button::ConnectedOnTop, 4 },
                       MarkCase { "ConnectedOnLeft", 22, true, juce::Button::ConnectedOnLeft, 0 },
                       MarkCase { "ConnectedOnRight", 22, true, juce::Button::ConnectedOnRight, 0 }),
    CaseName());

//==============================================================================
TEST_F (TextButtonFixture, DisabledFaceIsHalfAsOpaque)
{
    // Pixel (30, 11) is the middle of the 60 by 22 face, away from the rounded corners and the
    // caption.
    const auto centre = [this] { return paintComponent (button).getPixelAt (30, 11); };

    EXPECT_EQ (centre().getAlpha(), 255);

    button.setEnabled (false);
    // Disabling halves the face's alpha: 255 times 0.5 is 127.5, so a margin of 1 accepts either
    // rounding.
    EXPECT_NEAR (centre().getAlpha(), 128, 1);
}

TEST_F (TextButtonFixture, DisabledCaptionIsHalfAsOpaque)
{
    // Wide opaque white letters make sure at least one pixel is fully covered, so the highest
    // alpha is the caption colour's own alpha.
    button.setButtonText ("MMMM");
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));

    const auto maxCaptionAlpha = [this]
    {
        // Only drawButtonText is painted, without the face, so every non-transparent pixel belongs
        // to the caption.
        const auto image = paintImage (button.getWidth(), button.getHeight(), [this] (juce::Graphics& g)
                                       { laf.drawButtonText (g, button, false, false); });
        int alpha = 0;
        // countPixels serves only to visit every pixel: the predicate always returns false and
        // keeps the largest alpha seen.
        countPixels (image, [&alpha] (juce::Colour c) { alpha = juce::jmax (alpha, (int) c.getAlpha()); return false; });
        return alpha;
    };

    EXPECT_EQ (maxCaptionAlpha(), 255);

    button.setEnabled (false);
    EXPECT_NEAR (maxCaptionAlpha(), 128, 1);
}

TEST_F (TextButtonFixture, ConnectedButtonHasSquareCornersAndAnOutline)
{
    // Matches the green outline colour set in SetUp, with margins for anti-aliased edge pixels.
    const auto isOutline = [] (juce::Colour c) { return c.getGreen() > 200 && c.getRed() < 60 && c.getAlpha() > 100; };

    const auto loose = paintComponent (button);
    EXPECT_EQ (countPixels (loose, isOutline), 0);
    // A corner pixel below full alpha shows the loose button's corners are rounded.
    EXPECT_LT (loose.getPixelAt (1, 1).getAlpha(), 255) << "rounded corner";

    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    const auto connected = paintComponent (button);
    EXPECT_GT (countPixels (connected, isOutline), 60);
    // (0, 11) is the middle of the left edge, the connected side.
    EXPECT_TRUE (isOutline (connected.getPixelAt (0, 11))) << "left edge outlined";
    EXPECT_EQ (connected.getPixelAt (1, 1).getAlpha(), 255) << "square corner";
}

TEST_F (TextButtonFixture, HeldButtonGetsCornerMarks)
{
    button.setState (juce::Button::buttonDown);
    const auto held = paintComponent (button);
    // The state goes back to normal before the second paint, so the two images differ only in the
    // held state.
    button.setState (juce::Button::buttonNormal);
    const auto normal = paintComponent (button);

    // The held face is the contrasting colour; the frame with its corner triangles sits on its edge.
    EXPECT_NE (held.getPixelAt (30, 11), normal.getPixelAt (30, 11));
    EXPECT_NE (held.getPixelAt (2, 20), held.getPixelAt (30, 11));
}

TEST_F (TextButtonFixture, NarrowButtonDrawsNoCaption)
{
    button.setButtonText ("X");
    // The caption area is the width less 2 (40 gives 38 in getButtonTextArea), so a 2-pixel button
    // leaves no room for any text.
    button.setSize (2, 22);

    const auto image = paintImage (2, 22, [this] (juce::Graphics& g) { laf.drawButtonText (g, button, false, false); });
    EXPECT_EQ (countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
}

TEST (ButtonTextArea, IndentsOnePixelOnceTheButtonIsSixHigh)
{
    // Width 40 always gives x 1 and width 38; height 5 keeps the full height at y 0, while from 6
    // on the area is inset one pixel above and below (6 gives 4, 24 gives 22).
    EXPECT_EQ (OrlithLookAndFeel_V1::getButtonTextArea (40, 5), juce::Rectangle<int> (1, 0, 38, 5));
    EXPECT_EQ (OrlithLookAndFeel_V1::getButtonTextArea (40, 6), juce::Rectangle<int> (1, 1, 38, 4));
    EXPECT_EQ (OrlithLookAndFeel_V1::getButtonTextArea (40, 24), juce::Rectangle<int> (1, 1, 38, 22));
}

//==============================================================================
class ToggleButtonTest : public ::testing::Test
{
protected:
    OrlithLookAndFeel_V1 laf;
    juce::ToggleButton toggle;

    // Pure red and pure blue, far apart, so the count helper can tell the box outline from the
    // tick fill.
    const juce::Colour boxOutline { 0xffff0000 };
    const juce::Colour tickFill { 0xff0000ff };

    void SetUp() override
    {
        toggle.setLookAndFeel (&laf);
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, boxOutline);
        toggle.setColour (juce::ToggleButton::tickColourId, tickFill);
        toggle.setSize (100, 20);
    }

    void TearDown() override { toggle.setLookAndFeel (nullptr); }

    int count (juce::Colour colour)
    {
        // Only the tick box, left of the text; the 1-unit outline is anti-aliased.
        const auto image = paintComponent (toggle);
        // Only the 24 by 20 area at the left, the tick box, is counted; alpha above 60 leaves out
        // faint anti-aliased fringe pixels.
        return countPixels (image, [colour] (juce::Colour c) { return c.getAlpha() > 60 && hasColourOf (c, colour, 10); },
                            { 0, 0, 24, 20 });
    }
};

TEST_F (ToggleButtonTest, TickedShowsAFilledBoxInsideTheOutline)
{
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (count (tickFill), 100);   // a box of about 14 x 14, no thin tick mark
    EXPECT_GT (count (boxOutline), 0);
}

TEST_F (ToggleButtonTest, UntickedShowsOnlyTheOutlineEvenWhenDisabled)
{
    // Unticked, with or without enabling, the box shows its outline and no fill pixel.
    EXPECT_EQ (count (tickFill), 0);
    EXPECT_GT (count (boxOutline), 20);

    toggle.setEnabled (false);
    EXPECT_EQ (count (tickFill), 0);
    EXPECT_GT (count (boxOutline), 20);
}

//==============================================================================
struct TooltipCase
{
    const char* name;
    juce::Point<int> mouse;
    // The area the tip must stay inside; the expected bounds are constrained to it.
    juce::Rectangle<int> parent;
    // Which side of the mouse the tip opens on, horizontally and vertically.
    bool opensLeft, opensAbove;
};

void PrintTo (const TooltipCase& c, std::ostream* os) { *os << c.name; }

class TooltipBoundsTest : public ::testing::TestWithParam<TooltipCase>
{
protected:
    OrlithLookAndFeel_V1 laf;
    // One fixed text, so the tip's width and height are the same in every case.
    const juce::String tip { "Active when Voices = 1" };
};

TEST_P (TooltipBoundsTest, OpensAwayFromTheNearerEdges)
{
    const auto& c = GetParam();

    // The tip's size does not depend on where it opens.
    const auto size = laf.getTooltipBounds (tip, {}, { 0, 0, 4000, 4000 });
    const auto tw = size.getWidth();
    const auto th = size.getHeight();

    const auto bounds = laf.getTooltipBounds (tip, c.mouse, c.parent);
    // Left of the mouse the tip ends 12 pixels before it; right, it starts 24 after it; above it
    // ends 6 pixels over it, below it starts 6 under it.
    const auto x = c.opensLeft ? c.mouse.x - tw - 12 : c.mouse.x + 24;
    const auto y = c.opensAbove ? c.mouse.y - th - 6 : c.mouse.y + 6;

    // constrainedWithin moves a tip that would overflow back inside the parent, as in the
    // small-parent case.
    EXPECT_EQ (bounds, juce::Rectangle<int> (x, y, tw, th).constrainedWithin (c.parent));
    EXPECT_TRUE (c.parent.contains (bounds));
}

// A mouse on the exact centre opens right and below; (401, 299) is right of and above centre, so
// the tip opens left and below; the offset parent's centre is (1400.5, 400.5), so (1500, 200)
// opens left and below too.
INSTANTIATE_TEST_SUITE_P (Tooltips, TooltipBoundsTest,
    ::testing::Values (TooltipCase { "RightOfAndBelowCentre", { 700, 500 }, { 0, 0, 800, 600 }, true, true },
                       TooltipCase { "LeftOfAndAboveCentre", { 100, 100 }, { 0, 0, 800, 600 }, false, false },
                       TooltipCase { "OnTheCentre", { 400, 300 }, { 0, 0, 800, 600 }, false, false },
                       TooltipCase { "RightOfAndAboveCentre", { 401, 299 }, { 0, 0, 800, 600 }, true, false },
                       TooltipCase { "LeftOfAndBelowCentre", { 10, 599 }, { 0, 0, 800, 600 }, false, true },
                       TooltipCase { "OffsetParentArea", { 1500, 200 }, { 1000, 100, 801, 601 }, true, false },
                       TooltipCase { "PushedInsideASmallParent", { 60, 10 }, { 0, 0, 100, 60 }, true, false }),
    CaseName());

TEST (Tooltip, OneLineTipIsTheFontHeightPlusTenHigh)
{
    OrlithLookAndFeel_V1 laf;
    const auto bounds = laf.getTooltipBounds ("Glide", {}, { 0, 0, 4000, 4000 });

    // A one-line tip is 14, the font height in this test's name, plus 10, giving 24.
    EXPECT_EQ (bounds.getHeight(), 14 + 10);
    EXPECT_GT (bounds.getWidth(), 14);
}

TEST (Tooltip, LongTipsWrapWithinTheMaximumWidth)
{
    OrlithLookAndFeel_V1 laf;
    const juce::String tip ("Double click to edit the synth own BPM, used when host BPM is NONE. "
                            "The tempo is shared with every other instance.");
    const auto bounds = laf.getTooltipBounds (tip, {}, { 0, 0, 4000, 4000 });

    // The width stays within 250 plus 14, while the height of at least 2 times 14 plus 10, 38,
    // shows the text wrapped onto two or more lines.
    EXPECT_LE (bounds.getWidth(), 250 + 14);
    EXPECT_GE (bounds.getHeight(), 2 * 14 + 10);
}

TEST (Tooltip, TransparentOutlineIsDrawnOpaque)
{
    OrlithLookAndFeel_V1 laf;
    // The scheme's tooltip outline is fully transparent, which is what makes the opaque edge
    // pixels below meaningful.
    ASSERT_EQ (laf.findColour (juce::TooltipWindow::outlineColourId).getARGB(), 0x00000000u);

    const auto image = paintImage (120, 30, [&laf] (juce::Graphics& g) { laf.drawTooltip (g, "", 120, 30); });

    // The left and right edge pixels at mid-height are opaque black even though the outline colour
    // is transparent.
    EXPECT_EQ (image.getPixelAt (0, 15).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (119, 15).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (60, 15).getARGB(), 0xff363b61u) << "the dark scheme's highlighted fill";
}

//==============================================================================
std::vector<juce::TextButton*> textButtonsOf (juce::AlertWindow& alert)
{
    // Children are collected in child order, so index i refers to the same button in two windows
    // built the same way.
    std::vector<juce::TextButton*> buttons;

    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);

    return buttons;
}

TEST (AlertWindow, ThreeButtonAlertIsLargerWithItsButtonsMoved)
{
    OrlithLookAndFeel_V1 laf;
    // The framework's own V3 look-and-feel gives the reference window to compare against.
    juce::LookAndFeel_V3 plain;

    const auto make = [] (juce::LookAndFeel& lf)
    {
        // The unique_ptr takes ownership of the window createAlertWindow returns.
        return std::unique_ptr<juce::AlertWindow> (lf.createAlertWindow ("Saving Settings", "Failed!", "Retry", "Ignore",
                                                                         "Cancel", juce::MessageBoxIconType::WarningIcon,
                                                                         3, nullptr));
    };

    const auto ours = make (laf);
    const auto base = make (plain);

    // 50 pixels wider and higher about the same centre, which moves the top-left corner by 25 in
    // each direction.
    EXPECT_EQ (ours->getBounds(), base->getBounds().withSizeKeepingCentre (base->getWidth() + 50, base->getHeight() + 50));
    EXPECT_EQ (ours->getBounds().getPosition(), base->getBounds().getPosition() - juce::Point<int> (25, 25));
    const auto ourButtons = textButtonsOf (*ours);
    const auto baseButtons = textButtonsOf (*base);
    ASSERT_EQ (ourButtons.size(), 3u);
    ASSERT_EQ (baseButtons.size(), 3u);

    // Inside the window, each button sits 25 pixels further right, half the added width, and 40
    // pixels lower than in the reference window.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (ourButtons[i]->getBounds(), baseButtons[i]->getBounds() + juce::Point<int> (25, 40))
            << ourButtons[i]->getButtonText();
}

TEST (AlertWindow, FontsAndButtonHeight)
{
    OrlithLookAndFeel_V1 laf;

    EXPECT_EQ (laf.getAlertWindowButtonHeight(), 40);
    EXPECT_FLOAT_EQ (laf.getAlertWindowTitleFont().getHeight(), 18.0f);
    EXPECT_TRUE (laf.getAlertWindowTitleFont().isBold());
    EXPECT_FLOAT_EQ (laf.getAlertWindowMessageFont().getHeight(), 16.0f);
    EXPECT_FALSE (laf.getAlertWindowMessageFont().isBold());
    EXPECT_FLOAT_EQ (laf.getAlertWindowFont().getHeight(), 14.0f);
}
} // namespace
