// The toolbar's icon buttons: the undo and redo outlines and how a button paints them.

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "editor/browser/ClickUndo.h"

#include <gtest/gtest.h>

#include <ostream>

namespace nemora::test
{
namespace
{
using quenlor::ClickUndo;

// A point in the icon's 24-unit square, and whether the undo outline holds it.
struct IconPoint
{
    const char* name;
    float x, y;
    bool insideUndo;
};

// Google Test prints a parameter with this, so failures name the case.
void PrintTo (const IconPoint& c, std::ostream* os) { *os << c.name; }

class ClickUndoIcon : public ::testing::TestWithParam<IconPoint> {};

TEST_P (ClickUndoIcon, FollowsTheStrokedCentreLineAndItsMirror)
{
    const auto& c = GetParam();
    const auto undo = ClickUndo::makeIcon (ClickUndo::Icon::undo);
    const auto redo = ClickUndo::makeIcon (ClickUndo::Icon::redo);

    EXPECT_EQ (undo.contains (c.x, c.y), c.insideUndo);
    // The redo outline is checked at the mirrored x. For example, the chevron point at 3.5 becomes
    // 20.5.
    EXPECT_EQ (redo.contains (24.0f - c.x, c.y), c.insideUndo) << "mirrored about x = 12";
}

// Each point sits on a stroke or just beside it. For example, 3.5 lies inside the chevron's point
// and 3.0 lies outside it.
INSTANTIATE_TEST_SUITE_P (
    Points, ClickUndoIcon,
    ::testing::Values (IconPoint { "chevron_point", 3.5f, 7.0f, true },
                       IconPoint { "left_of_the_point", 3.0f, 7.0f, false },
                       IconPoint { "chevron_upper_end", 6.9f, 4.1f, true },
                       IconPoint { "chevron_lower_end", 6.9f, 9.9f, true },
                       IconPoint { "upper_line", 12.0f, 7.6f, true },
                       IconPoint { "above_the_upper_line", 12.0f, 6.0f, false },
                       IconPoint { "half_circle_right", 20.5f, 12.0f, true },
                       IconPoint { "inside_the_half_circle", 16.0f, 12.0f, false },
                       IconPoint { "lower_line", 10.0f, 17.0f, true },
                       IconPoint { "past_the_lower_lines_end", 7.0f, 17.0f, false }),
    CaseName());

TEST (ClickUndoIconBounds, ReachTheOutlinesExtremes)
{
    const auto bounds = ClickUndo::makeIcon (ClickUndo::Icon::undo).getBounds();

    // 3.25 and 20.75 add up to 24, which is symmetric about x = 12 like the mirrored redo icon.
    EXPECT_NEAR (bounds.getX(), 3.25f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), 20.75f, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), 17.75f, 0.01f);
}

TEST (ClickUndoPainting, FillsTheIconInTheSquareAtTheLeftInContrastingInk)
{
    ClickUndo button (ClickUndo::Icon::undo);
    button.setBounds (0, 0, 24, 13);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff202020));

    const auto image = paintComponent (button);
    // The face is the button colour with 0.9 of its saturation, then contrasted by 0.05; the ink
    // contrasts with the face by 0.9.
    const auto face = juce::Colour (0xff202020).withMultipliedSaturation (0.9f).contrasting (0.05f);
    const auto ink = face.contrasting (0.9f);

    // The 11-pixel square near the left of the 24 by 13 button.
    const juce::Rectangle<int> iconSquare (2, 1, 11, 11);
    EXPECT_GT (countPixels (image, [&] (juce::Colour c) { return hasColourOf (c, ink, 40); }, iconSquare), 10);
    EXPECT_EQ (countPixels (image, [&] (juce::Colour c) { return hasColourOf (c, ink, 40); }, { 14, 2, 8, 9 }), 0)
        << "nothing right of the icon's square: the button has no text";
    // The pixel at (20, 6), right of the square, shows the face within a tolerance of 4.
    EXPECT_TRUE (hasColourOf (image.getPixelAt (20, 6), face, 4));

    button.setEnabled (false);
    EXPECT_LT (paintComponent (button).getPixelAt (20, 6).getAlpha(), 160) << "a disabled button is half transparent";
}
TEST (ClickUndoPainting, TakesItsColourFromAParentWhenItHasNoneOfItsOwn)
{
    juce::Component parent;
    ClickUndo button (ClickUndo::Icon::redo);
    parent.addAndMakeVisible (button);
    parent.setBounds (0, 0, 24, 13);
    button.setBounds (0, 0, 24, 13);
    // Only the parent sets the colour; the button has none of its own.
    parent.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffa03020));

    const auto face = juce::Colour (0xffa03020).withMultipliedSaturation (0.9f).contrasting (0.05f);
    EXPECT_TRUE (hasColourOf (paintComponent (button).getPixelAt (20, 6), face, 4));
}

} // namespace
} // namespace nemora::test
