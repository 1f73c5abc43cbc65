// The top section's background: band, section boxes and upright captions, in both schemes.

#include "PanelTestSupport.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "editor/panel/TopSpaceBackground.h"

#include <gtest/gtest.h>

using namespace quenlor;
using namespace nemora::test;

namespace
{
const juce::Colour canvas { 0xff808080 };

/** The background as the panel places it, (0, 0, 804, 148) with the band's body ending at 52. */
struct PlacedBackground
{
    PlacedBackground() { background.setBounds (0, 0, 804, 148); background.setVisible (true); }

    juce::Image paintInScheme (PanelLookAndFeel& look, bool dark)
    {
        look.setDark (dark);
        background.darkTheme = dark;
        background.repaint();
        return paintOver (background, canvas);
    }

    TopSpaceBackground background { 52 };
};

/** Pixels of the strip to the right of a box's left edge (where its caption reads upwards)
    that satisfy `isCaption`. */
int captionPixels (const juce::Image& image, int boxX, int top, int bottom, const std::function<bool (juce::Colour)>& isCaption)
{
    return countPixels (image, isCaption, { boxX + 1, top, 16, bottom - top });
}

TEST (TopSpaceBackground, IsPassiveAndBuffered)
{
    HeadlessWindow window (804, 148);
    juce::TextButton below ("below");
    below.setBounds (300, 80, 60, 20);
    window.addAndMakeVisible (below);

    TopSpaceBackground background (52);
    background.setBounds (0, 0, 804, 148);
    window.addAndMakeVisible (background);   // in front of the button

    int clicks = 0;
    below.onClick = [&clicks] { ++clicks; };
    window.click ({ 330.0f, 90.0f });

    EXPECT_EQ (clicks, 1) << "a click on the background reaches the control beneath it";
    EXPECT_NE (background.getCachedComponentImage(), nullptr);
    EXPECT_TRUE (background.isPaintingUnclipped());
    EXPECT_TRUE (background.darkTheme);
    EXPECT_EQ (background.sectionTop, 52);
}

TEST (TopSpaceBackground, BoxesAndCaptionsTakeTheSchemeColours)
{
    PanelLookAndFeel look;
    PlacedBackground placed;

    struct SchemeCase
    {
        bool dark;
        juce::uint32 box, caption;
    };

    for (auto scheme : { SchemeCase { true, 0x08ffffff, 0x32ffffff }, SchemeCase { false, 0x11111111, 0x55111111 } })
    {
        SCOPED_TRACE (scheme.dark ? "dark" : "light");
        const auto image = placed.paintInScheme (look, scheme.dark);
        const auto boxOnly = composite (scheme.box, canvas);
        const auto captionOnBox = composite (scheme.caption, boxOnly);

        // Inside each box, away from the band and its caption: the box colour alone.
        for (auto p : { juce::Point<int> (100, 100), juce::Point<int> (300, 100), juce::Point<int> (500, 140), juce::Point<int> (700, 70) })
            EXPECT_TRUE (coloursNear (image.getPixelAt (p.x, p.y), boxOnly, 2)) << p.toString();

        // Between the boxes (398..402) and above the outer boxes: nothing.
        EXPECT_TRUE (coloursNear (image.getPixelAt (400, 100), canvas, 0));
        EXPECT_TRUE (coloursNear (image.getPixelAt (100, 61), canvas, 0));

        // The hairline on each box's left edge is in the caption colour, from the box's top down.
        for (auto p : { juce::Point<int> (0, 70), juce::Point<int> (0, 147), juce::Point<int> (603, 100),
                        juce::Point<int> (201, 100), juce::Point<int> (402, 147) })
            EXPECT_TRUE (coloursNear (image.getPixelAt (p.x, p.y), captionOnBox, 2)) << p.toString();

        // Each caption lies in the 16-unit strip right of its box's edge, within the lowest 84
        // units (it reads upwards from y 148); nothing of it spreads into the box.
        auto isCaption = [&] (juce::Colour c) { return std::abs (c.getRed() - boxOnly.getRed()) > 12; };

        for (int boxX : { 0, 201, 402, 603 })
        {
            EXPECT_GT (captionPixels (image, boxX, 64, 148, isCaption), 40) << "box at " << boxX;
            EXPECT_EQ (countPixels (image, isCaption, { boxX + 20, 66, 170, 82 }), 0) << "box at " << boxX;
        }

        EXPECT_EQ (captionPixels (image, 201, 62, 64, isCaption) + captionPixels (image, 402, 62, 64, isCaption), 0);
    }
}

TEST (TopSpaceBackground, OuterBoxesStartLowerThanTheMiddleOnes)
{
    PanelLookAndFeel look;
    PlacedBackground placed;
    const auto image = placed.paintInScheme (look, true);
    const auto hairline = composite (0x32ffffff, composite (0x08ffffff, canvas));

    // The middle boxes' edges run up into the band from y 18; the outer boxes' start at 62.
    for (int y : { 20, 40, 58 })
    {
        EXPECT_GT (image.getPixelAt (201, y).getRed(), image.getPixelAt (199, y).getRed() + 10) << y;
        EXPECT_GT (image.getPixelAt (402, y).getRed(), image.getPixelAt (404, y).getRed() + 10) << y;
    }

    EXPECT_TRUE (coloursNear (image.getPixelAt (0, 70), hairline, 2));
    EXPECT_LT (image.getPixelAt (0, 45).getRed(), hairline.getRed() - 20);
    EXPECT_TRUE (coloursNear (image.getPixelAt (603, 62), hairline, 2));
    EXPECT_TRUE (coloursNear (image.getPixelAt (603, 61), canvas, 0));
    EXPECT_LT (image.getPixelAt (603, 45).getRed(), hairline.getRed() - 20);
}

TEST (TopSpaceBackground, BandShadingFollowsTheLookAndFeel)
{
    PanelLookAndFeel look;
    PlacedBackground placed;

    struct BandCase
    {
        bool dark;
        juce::uint32 middle, strip;
    };

    // The middle stop is the scheme's text colour at alpha 74; the strip above the band the
    // window background at alpha 115; the ends are fixed.
    for (auto c : { BandCase { true, 0x4acccccc, 0x73323232 }, BandCase { false, 0x4a000000, 0x73ddddee } })
    {
        SCOPED_TRACE (c.dark ? "dark" : "light");
        const auto image = placed.paintInScheme (look, c.dark);

        EXPECT_TRUE (coloursNear (image.getPixelAt (400, 40), composite (c.middle, canvas), 3));
        EXPECT_TRUE (coloursNear (image.getPixelAt (400, 8), composite (c.strip, canvas), 2));
        EXPECT_TRUE (coloursNear (image.getPixelAt (2, 30), composite (0x44111111, canvas), 3));
        EXPECT_TRUE (coloursNear (image.getPixelAt (801, 30), composite (0xaa111111, canvas), 3));
    }
}

TEST (TopSpaceBackground, BandHasAStraightLowerEdgeAndCurvedCorners)
{
    // The light scheme's black middle stop makes the band stand well apart from the boxes.
    PanelLookAndFeel look;
    PlacedBackground placed;
    const auto image = placed.paintInScheme (look, false);
    const auto boxOnly = composite (0x11111111, canvas);

    // Straight from (201, 60.5) to (603, 60.5): shaded above, box (or nothing) below.
    for (int x : { 230, 300, 400, 500, 580 })
    {
        const auto below = x == 400 ? canvas : boxOnly;
        EXPECT_LT (image.getPixelAt (x, 59).getRed(), below.getRed() - 15) << x;
        EXPECT_TRUE (coloursNear (image.getPixelAt (x, 62), below, 2)) << x;
    }

    // The left curve passes (70.35, 32.15) half-way along; the right one mirrors it at 733.65.
    for (int x : { 70, 733 })
    {
        EXPECT_LT (image.getPixelAt (x, 28).getRed(), canvas.getRed() - 15) << x;
        EXPECT_TRUE (coloursNear (image.getPixelAt (x, 37), canvas, 0)) << x;
    }

    // Down the sides the band reaches below the outer boxes' tops (to 66.1 at the edges).
    EXPECT_LT (image.getPixelAt (2, 60).getRed(), canvas.getRed() - 15);
    EXPECT_LT (image.getPixelAt (801, 60).getRed(), canvas.getRed() - 15);
}
} // namespace
