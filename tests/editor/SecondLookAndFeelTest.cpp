// OrlithLookAndFeel_V2's own knob, menu items and captions, and the toolbar look-and-feel.

#include "common/PaintedImages.h"
#include "editor/KnobFixture.h"
#include "editor/lookandfeel/LookAndFeel_SimplyCenteredTextButtons.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quenlor;
using namespace nemora::test;

namespace
{
/** Sum of all alpha in the image: how much ink was laid down. */
long inkOf (const juce::Image& image)
{
    // countPixels serves only as a walk over every pixel: the lambda adds each alpha to ink and
    // returns false, so the count itself is ignored.
    long ink = 0;
    countPixels (image, [&ink] (juce::Colour c) { ink += c.getAlpha(); return false; });
    return ink;
}

//==============================================================================
TEST (SecondKnob, ValueArcLiesBetweenNineTenthsOfTheRadiusAndTheRadius)
{
    // 48 x 48: r = 22, so the arc runs between 19.8 and 22 from the centre (24, 24).
    OrlithLookAndFeel_V2 laf;
    // A 48-pixel knob at value 1.0, so the value arc runs its full length.
    KnobFixture fixture (laf, 48, 1.0);
    const auto image = fixture.paint();

    int inside = 0, outside = 0;

    for (int y = 0; y < 48; ++y)
    {
        for (int x = 0; x < 48; ++x)
        {
            const auto c = image.getPixelAt (x, y);

            // Only mostly opaque, strongly red pixels whose green is at most half their red count
            // as arc; every other pixel is skipped.
            if (c.getAlpha() < 128 || c.getRed() < 128 || c.getGreen() > c.getRed() / 2)
                continue;

            // Measured from the pixel's centre, hence the + 0.5; the bounds 19.0 and 22.8 widen
            // the 19.8 to 22 band by under a pixel to take in antialiased edges.
            const auto distance = std::hypot ((float) x + 0.5f - 24.0f, (float) y + 0.5f - 24.0f);
            (distance > 19.0f && distance < 22.8f ? inside : outside)++;
        }
    }

    // More than 150 arc pixels, and not one outside the band.
    EXPECT_GT (inside, 150);
    EXPECT_EQ (outside, 0);
}

TEST (SecondKnob, CentreDiscCoversTheMiddle)
{
    // Disc of radius 0.23 * 48 = 11.04 in the background colour, outlined thinly.
    OrlithLookAndFeel_V2 laf;
    KnobFixture fixture (laf, 48, 0.5);
    const auto image = fixture.paint();

    // 9 pixels right of the centre is still inside the 11.04 radius; 13 is beyond it, where even a
    // loose tolerance of 40 must not match.
    EXPECT_TRUE (hasColourOf (image.getPixelAt (24, 24), capBlue, 2));
    EXPECT_TRUE (hasColourOf (image.getPixelAt (24 + 9, 24), capBlue, 2));
    EXPECT_FALSE (hasColourOf (image.getPixelAt (24 + 13, 24), capBlue, 40));
}

TEST (SecondKnob, SmallKnobIsARingWithALine)
{
    // 28 x 28: r = 12; a ring from 8.4 to 10.8 and a line up to 12, at alpha 128 when not hovered.
    OrlithLookAndFeel_V2 laf;
    KnobFixture fixture (laf, 28, 0.5);
    const auto image = fixture.paint();

    // Radius 9 lies between 8.4 and 10.8, on the ring.
    const auto ringPixel = image.getPixelAt (14 + 9, 14);   // on the ring, right of the centre
    EXPECT_TRUE (hasColourOf (ringPixel, thumbGreen, 4));
    EXPECT_NEAR (ringPixel.getAlpha(), 128, 2);

    // 5 from the centre is inside the ring's inner radius 8.4 and off the vertical line, so
    // nothing is drawn there.
    EXPECT_EQ (image.getPixelAt (14 + 5, 14).getAlpha(), 0) << "hollow between the line and the ring";
    // (13, 2) is just left of centre near the top, where a line pointing straight up at value 0.5
    // ends, 12 from (14, 14).
    EXPECT_TRUE (hasColourOf (image.getPixelAt (13, 2), thumbGreen, 4)) << "the line points up at value 0.5";

    fixture.knob.setEnabled (false);
    // Disabled, the same ring pixel is opaque mid grey: the alpha of 128 no longer applies.
    EXPECT_EQ (fixture.paint().getPixelAt (14 + 9, 14).getARGB(), 0xff808080u);
}

//==============================================================================
TEST (SecondMenuItem, ShortcutTextIsNotShown)
{
    OrlithLookAndFeel_V2 laf;
    const auto draw = [&laf] (const juce::String& shortcut)
    {
        // Paints into a fresh 200 x 24 image an item that is not a separator, active, not
        // highlighted, not ticked, without submenu, with the given text and shortcut.
        return paintImage (200, 24, [&] (juce::Graphics& g)
                           { laf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, false, false,
                                                    "Cutoff", shortcut, nullptr, nullptr); });
    };

    const auto without = draw ({});
    const auto with = draw ("Ctrl+K");

    // A predicate that is always true counts every pixel, 4800; equal ink with and without
    // "Ctrl+K" shows the shortcut adds nothing.
    EXPECT_EQ (countPixels (with, [] (juce::Colour) { return true; }), 200 * 24);
    EXPECT_EQ (inkOf (with), inkOf (without));
}

TEST (SecondMenuItem, HighlightCoversTheFrame)
{
    OrlithLookAndFeel_V2 laf;
    const auto highlight = laf.findColour (juce::PopupMenu::highlightedBackgroundColourId);
    const auto draw = [&laf] (bool highlighted)
    {
        return paintImage (200, 24, [&] (juce::Graphics& g)
                           { laf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, highlighted, false, false,
                                                    {}, {}, nullptr, nullptr); });
    };

    // At x = 0 the frame draws; at the centre of an item without text nothing does; highlighted,
    // the frame pixel takes exactly the highlight colour.
    EXPECT_GT (draw (false).getPixelAt (0, 12).getAlpha(), 0) << "thin frame";
    EXPECT_EQ (draw (false).getPixelAt (100, 12).getAlpha(), 0);
    EXPECT_EQ (draw (true).getPixelAt (0, 12).getARGB(), highlight.getARGB());
}

TEST (SecondMenuItem, TextIsBold)
{
    OrlithLookAndFeel_V1 v1;
    OrlithLookAndFeel_V2 v2;
    const juce::Colour white (0xffffffff);

    // Takes a V1 reference so that V2, which derives from it, can be passed too; the text colour
    // is forced to white so only the font weight differs.
    const auto draw = [&white] (OrlithLookAndFeel_V1& laf)
    {
        return paintImage (200, 24, [&] (juce::Graphics& g)
                           { laf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, false, false,
                                                    "Cutoff", {}, nullptr, &white); });
    };

    // The frame adds a little ink too; bold strokes add far more.
    EXPECT_GT ((double) inkOf (draw (v2)), 1.25 * (double) inkOf (draw (v1)));
}

//==============================================================================
class CaptionTest : public ::testing::Test
{
protected:
    OrlithLookAndFeel_V1 v1;
    OrlithLookAndFeel_V2 v2;
    LookAndFeel_SimplyCenteredTextButtons toolbar;
    // A 60 x 14 button with white text, small enough that the toolbar's shifted text area applies
    // (see TextArea).
    juce::TextButton button { "save" };

    void SetUp() override
    {
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
        button.setSize (60, 14);
    }

    juce::Image caption (OrlithLookAndFeel_V1& laf)
    {
        // Only the text is drawn, not the button face, so ink measures the caption's strokes
        // alone.
        return paintImage (button.getWidth(), button.getHeight(),
                           [&] (juce::Graphics& g) { laf.drawButtonText (g, button, false, false); });
    }
};

TEST_F (CaptionTest, SecondLookAndFeelCaptionsAreBold)
{
    // Bold strokes must lay down over 20% more alpha than V1's.
    EXPECT_GT ((double) inkOf (caption (v2)), 1.2 * (double) inkOf (caption (v1)));
}

TEST_F (CaptionTest, ToolbarCaptionSitsOnePixelHigherInSmallButtons)
{
    // Same font; the toolbar's text area is (1, -1, w - 2, 14) where the base one is (1, 1, w - 2, 12).
    const auto base = caption (v1);
    // toolbar binds to an OrlithLookAndFeel_V1 reference, so the toolbar look-and-feel derives
    // from V1.
    const auto raised = caption (toolbar);

    // Without ink both images would be empty and match row for row, passing the loop below for
    // nothing.
    ASSERT_GT (inkOf (base), 0);

    // Row y of the raised caption equals row y + 1 of the base one for rows 0 to 12, a shift of
    // one pixel up; row 13 has no row 14 to compare with.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (raised.getPixelAt (x, y).getARGB(), base.getPixelAt (x, y + 1).getARGB()) << x << ", " << y;
}

TEST (ToolbarCaption, TextArea)
{
    using L = LookAndFeel_SimplyCenteredTextButtons;
    // Width 60 gives x = 1 and width 58 in every case; heights 14 and 50 give y = −1 and the full
    // height, while 51 gives y = 0 and a height two less.
    EXPECT_EQ (L::getToolbarButtonTextArea (60, 14), juce::Rectangle<int> (1, -1, 58, 14));
    EXPECT_EQ (L::getToolbarButtonTextArea (60, 50), juce::Rectangle<int> (1, -1, 58, 50));
    EXPECT_EQ (L::getToolbarButtonTextArea (60, 51), juce::Rectangle<int> (1, 0, 58, 49));
}

TEST (ToolbarCaption, KeepsTheBaseLookAndFeelsEverythingElse)
{
    LookAndFeel_SimplyCenteredTextButtons toolbar;
    OrlithLookAndFeel_V1 base;

    // Colours, scheme and knob image come out as the base's.
    EXPECT_EQ (toolbar.getColourScheme(), base.getColourScheme());
    EXPECT_EQ (toolbar.findColour (juce::TextButton::buttonOnColourId), base.findColour (juce::TextButton::buttonOnColourId));
    EXPECT_TRUE (toolbar.getKnobImage().isValid());
}
} // namespace
