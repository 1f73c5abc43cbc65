// The arpeggiator strip's background: the two title pictures rendered once at four times the
// strip's size, drawn scaled, and swapped by the scheme flag.

#include "PanelTestSupport.h"
#include "common/CaseName.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "editor/panel/ArpSpaceBackground.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace quenlor;
using namespace nemora::test;

namespace
{
// The pictures' gradient: the scheme's window background × 0.8333333 at both ends and
// lightened by 0.990099 in the middle (0xff323232 and 0xffddddee).
constexpr juce::uint32 darkEdge = 0xff292929, darkMiddle = 0xff343434;
constexpr juce::uint32 lightEdge = 0xffb8b8c6, lightMiddle = 0xffddddee;

/** Left and right ends, top and bottom of the pixels that satisfy `predicate`. */
juce::Rectangle<int> extentOf (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    juce::Rectangle<int> extent;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (predicate (image.getPixelAt (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                extent = any ? extent.getUnion (pixel) : pixel;
                any = true;
            }

    return extent;
}

/** The background as the panel builds and places it. */
struct BuiltBackground
{
    BuiltBackground()
    {
        background.buildTitleImage ({ 0, 0, 2448, 168 });
        background.setBounds (96, 239, 612, 42);
        background.setVisible (true);
    }

    PanelLookAndFeel look;
    ArpSpaceBackground background;
};

TEST (ArpSpaceBackground, DrawsNothingUntilItsPicturesAreBuilt)
{
    ArpSpaceBackground background;
    background.setBounds (0, 0, 612, 42);

    EXPECT_TRUE (background.getDarkImage().isNull());
    EXPECT_TRUE (background.getLightImage().isNull());

    for (bool dark : { true, false })
    {
        background.darkTheme = dark;
        EXPECT_EQ (countPixels (paintComponent (background), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
    }
}

TEST (ArpSpaceBackground, IsPassiveAndBuffered)
{
    HeadlessWindow window (612, 42);
    juce::TextButton below ("below");
    below.setBounds (200, 10, 60, 20);
    window.addAndMakeVisible (below);

    ArpSpaceBackground background;
    background.buildTitleImage ({ 0, 0, 2448, 168 });
    background.setBounds (0, 0, 612, 42);
    window.addAndMakeVisible (background);

    int clicks = 0;
    below.onClick = [&clicks] { ++clicks; };
    window.click ({ 230.0f, 20.0f });

    EXPECT_EQ (clicks, 1) << "a click on the strip's background reaches the control beneath it";
    EXPECT_NE (background.getCachedComponentImage(), nullptr);
    EXPECT_TRUE (background.isPaintingUnclipped());
    EXPECT_TRUE (background.darkTheme);
}

TEST (ArpSpaceBackground, PicturesAreFourTimesTheStrip)
{
    BuiltBackground built;

    for (auto* image : { &built.background.getDarkImage(), &built.background.getLightImage() })
    {
        EXPECT_EQ (image->getWidth(), 2448);
        EXPECT_EQ (image->getHeight(), 168);
        EXPECT_EQ (image->getFormat(), juce::Image::ARGB);
    }
}

struct PictureCase
{
    const char* name;
    bool dark;
    juce::uint32 edge, middle;
    std::function<bool (juce::Colour)> isText;
};

void PrintTo (const PictureCase& c, std::ostream* os) { *os << c.name; }

class TitlePictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P (TitlePictureTest, ShapeShadingAndCaption)
{
    const auto& c = GetParam();
    BuiltBackground built;
    const auto& image = c.dark ? built.background.getDarkImage() : built.background.getLightImage();

    // The two halves meet at the top centre and fill everything below their curves: lightest
    // in the middle, darker towards both ends.
    EXPECT_TRUE (coloursNear (image.getPixelAt (1222, 20), juce::Colour (c.middle), 1));
    EXPECT_TRUE (coloursNear (image.getPixelAt (1226, 20), juce::Colour (c.middle), 1));
    EXPECT_TRUE (coloursNear (image.getPixelAt (4, 166), juce::Colour (c.edge), 1));
    EXPECT_TRUE (coloursNear (image.getPixelAt (2443, 166), juce::Colour (c.edge), 1));

    // Above the curves (which rise from the bottom corners through about (100, 94)): empty.
    for (auto p : { juce::Point<int> (4, 150), juce::Point<int> (2443, 150), juce::Point<int> (100, 20), juce::Point<int> (2347, 20) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();

    // "arp/retrig": left-aligned from x 184 on the baseline 144, about 65 units high, with
    // the descenders of "p" and "g" below the baseline.
    const auto text = extentOf (image, c.isText);
    EXPECT_GE (text.getX(), 184);
    EXPECT_LE (text.getX(), 200);
    EXPECT_GT (text.getWidth(), 150);
    EXPECT_LT (text.getRight(), 563 + 300);
    EXPECT_GT (text.getBottom(), 150);
    EXPECT_GT (text.getY(), 144 - 65);
    EXPECT_LT (text.getY(), 144 - 30);
}

INSTANTIATE_TEST_SUITE_P (
    Schemes, TitlePictureTest,
    ::testing::Values (PictureCase { "dark", true, darkEdge, darkMiddle, [] (juce::Colour p) { return p.getAlpha() == 255 && p.getRed() > 70; } },
                       PictureCase { "light", false, lightEdge, lightMiddle, [] (juce::Colour p) { return p.getAlpha() == 255 && p.getRed() < 160; } }),
    CaseName());

TEST (ArpSpaceBackground, DrawsThePictureScaledIntoTheStrip)
{
    BuiltBackground built;
    const auto painted = paintComponent (built.background);

    ASSERT_EQ (painted.getWidth(), 612);
    ASSERT_EQ (painted.getHeight(), 42);

    EXPECT_TRUE (coloursNear (painted.getPixelAt (305, 5), juce::Colour (darkMiddle), 2));
    EXPECT_TRUE (coloursNear (painted.getPixelAt (1, 41), juce::Colour (darkEdge), 2));
    EXPECT_EQ (painted.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_EQ (painted.getPixelAt (610, 1).getAlpha(), 0);

    // The caption, a quarter of its size: from x 46 on the baseline 36.
    const auto text = extentOf (painted, [] (juce::Colour p) { return p.getAlpha() == 255 && p.getRed() > 70; });
    EXPECT_GE (text.getX(), 45);
    EXPECT_LE (text.getX(), 50);
    EXPECT_GT (text.getY(), 36 - 17);
    EXPECT_GT (text.getBottom(), 37);
}

TEST (ArpSpaceBackground, SchemeSwitchSwapsThePictureWithoutRenderingAgain)
{
    BuiltBackground built;
    auto& background = built.background;
    auto* dark = background.getDarkImage().getPixelData();
    auto* light = background.getLightImage().getPixelData();

    EXPECT_TRUE (coloursNear (paintComponent (background).getPixelAt (305, 5), juce::Colour (darkMiddle), 2));

    background.darkTheme = false;
    background.repaint();
    EXPECT_TRUE (coloursNear (paintComponent (background).getPixelAt (305, 5), juce::Colour (lightMiddle), 2));
    EXPECT_TRUE (coloursNear (paintComponent (background).getPixelAt (1, 41), juce::Colour (lightEdge), 2));

    background.darkTheme = true;
    background.repaint();
    EXPECT_TRUE (coloursNear (paintComponent (background).getPixelAt (305, 5), juce::Colour (darkMiddle), 2));

    EXPECT_EQ (background.getDarkImage().getPixelData(), dark);
    EXPECT_EQ (background.getLightImage().getPixelData(), light);
}
} // namespace
