// Popup-menu items, combo boxes, scroll bars, level meters and the smaller framework parts.

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace quenlor;
using namespace nemora::test;

namespace
{
// Pure opaque red, used as the arrow colour, the red test background, the toolbar label colour and
// the colour expected of the meter's last block, so each red pixel found can be traced to one
// painted part.
const juce::Colour red (0xffff0000);

// Alpha must be above zero so that fully transparent pixels, whose colour channels carry nothing
// visible, never count as red; 10 is the tolerance handed to hasColourOf.
bool isRed (juce::Colour c)
{
    return c.getAlpha() > 0 && hasColourOf (c, red, 10);
}

// The predicate always returns false, so countPixels counts nothing and serves only to visit the
// pixels while the lambda keeps the highest alpha seen; an image with no painted pixel gives 0.
int maxAlpha (const juce::Image& image)
{
    int alpha = 0;
    countPixels (image, [&alpha] (juce::Colour c) { alpha = juce::jmax (alpha, (int) c.getAlpha()); return false; });
    return alpha;
}

/** Columns that hold at least one pixel satisfying the predicate, as a range [first, last + 1). */
juce::Range<int> columnsWith (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    // Starts empty; the first matching column sets it to [x, x + 1) and each later one widens it
    // by union, so gaps are included: matches at x = 111 and x = 116 give [111, 117).
    juce::Range<int> columns;

    for (int x = 0; x < image.getWidth(); ++x)
        if (countPixels (image, predicate, { x, 0, 1, image.getHeight() }) > 0)
            columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith (juce::Range<int> (x, x + 1));

    return columns;
}

//==============================================================================
class ComboBoxTest : public ::testing::Test
{
protected:
    // Declared before box, so it is destroyed after it; the box holds a pointer to it until
    // TearDown clears it.
    OrlithLookAndFeel_V1 laf;
    juce::ComboBox box;

    // Arrow in red, with transparent background and outline, so every red or opaque pixel painted
    // by drawComboBox belongs to the arrow.
    void SetUp() override
    {
        box.setLookAndFeel (&laf);
        box.setColour (juce::ComboBox::arrowColourId, red);
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
        box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        box.setBounds (0, 0, 120, 22);
    }

    // Detaches the look-and-feel while both members still exist.
    void TearDown() override { box.setLookAndFeel (nullptr); }

    // Calls drawComboBox straight into a 120 × 22 image, so only the box's own drawing is captured
    // and not its child label.
    juce::Image paintBoxOnly()
    {
        return paintImage (120, 22, [this] (juce::Graphics& g) { laf.drawComboBox (g, 120, 22, false, 0, 0, 0, 0, box); });
    }
};

TEST_F (ComboBoxTest, ArrowSitsThreeToNineUnitsFromTheRightEdge)
{
    // With the arrow path between 9 and 3 units from the right edge of the 120-wide box, its red
    // columns must fall within [110, 118).
    const auto arrow = columnsWith (paintBoxOnly(), isRed);

    ASSERT_FALSE (arrow.isEmpty());
    EXPECT_GE (arrow.getStart(), 120 - 10);   // a 2-unit stroke reaches one unit past its path
    EXPECT_LE (arrow.getEnd(), 120 - 2);
}

TEST_F (ComboBoxTest, TextEndsThirteenUnitsFromTheRightEdge)
{
    juce::Label* label = nullptr;

    // Keeps the last Label among the box's children; the combo box shows its text through such a
    // child.
    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;

    ASSERT_NE (label, nullptr);
    // Inset by one on each side: x 1 to 107 leaves 13 units free at the right for the arrow, and
    // the height is 22 - 2 = 20.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 120 - 14, 20));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 16.0f);

    // Resizing lays the box out again, so the label's font is read after that layout: 14 × 0.89 =
    // 12.46 at height 14, against 16 at height 22.
    box.setSize (120, 14);
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f * 0.89f);
}

TEST_F (ComboBoxTest, DisabledArrowIsFaint)
{
    // With background and outline transparent, the highest alpha is the arrow's: at least 220 when
    // enabled and at most 52 when disabled.
    EXPECT_GE (maxAlpha (paintBoxOnly()), 220);

    box.setEnabled (false);
    EXPECT_LE (maxAlpha (paintBoxOnly()), 52);
}

TEST (ComboBox, SquareCornersOnlyInsideAChoiceProperty)
{
    OrlithLookAndFeel_V1 laf;
    juce::Value value;
    // Two choices mapped to the values 1 and 2; the property builds its own ComboBox child, which
    // the loop below picks out.
    juce::ChoicePropertyComponent property (value, "Target", { "Pitch", "Cutoff" }, { 1, 2 });
    property.setLookAndFeel (&laf);
    property.setBounds (0, 0, 300, 25);

    juce::ComboBox* inside = nullptr;
    for (auto* child : property.getChildren())
        if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
            inside = combo;

    ASSERT_NE (inside, nullptr);
    // Opaque red fills make the corner pixel's alpha show whether the box's corner is square or
    // rounded.
    inside->setColour (juce::ComboBox::backgroundColourId, red);

    juce::ComboBox loose;
    loose.setLookAndFeel (&laf);
    loose.setColour (juce::ComboBox::backgroundColourId, red);
    loose.setBounds (0, 0, 120, 22);

    // Paints a box at its own size and returns the alpha of the top-left pixel: 255 means the fill
    // reaches the very corner, less means rounding left it partly clear.
    const auto corner = [&laf] (juce::ComboBox& box)
    {
        return paintImage (box.getWidth(), box.getHeight(), [&] (juce::Graphics& g)
                           { laf.drawComboBox (g, box.getWidth(), box.getHeight(), false, 0, 0, 0, 0, box); })
            .getPixelAt (0, 0).getAlpha();
    };

    EXPECT_EQ (corner (*inside), 255);
    EXPECT_LT (corner (loose), 255);

    // Both components are detached before the look-and-feel they point at goes out of scope.
    loose.setLookAndFeel (nullptr);
    property.setLookAndFeel (nullptr);
}

//==============================================================================
struct MeterCase
{
    const char* name;
    // Passed straight to drawLevelMeter; lit is the number of blocks from the left expected in a
    // lit colour.
    float level;
    int lit;
};

void PrintTo (const MeterCase& c, std::ostream* os) { *os << c.name; }

class LevelMeterTest : public ::testing::TestWithParam<MeterCase> {};

TEST_P (LevelMeterTest, LightsRoundedSeventhsWithTheLastInRed)
{
    OrlithLookAndFeel_V1 laf;
    const auto thumb = laf.findColour (juce::Slider::thumbColourId);
    // An 18-high strip 150 wide, sampled in row 9, its middle.
    const auto image = paintImage (150, 18, [&] (juce::Graphics& g) { laf.drawLevelMeter (g, 150, 18, GetParam().level); });

    // Seven blocks share the width left after 2 units at each end: (150 - 4) / 7 ≈ 20.86.
    const auto blockWidth = (150.0f - 4.0f) / 7.0f;

    for (int i = 0; i < 7; ++i)
    {
        // Samples the centre of block i: block 0 at x = 2 + 0.5 × 20.86 ≈ 12, block 6 at 2 + 6.5 ×
        // 20.86 ≈ 137.
        const auto pixel = image.getPixelAt ((int) (2.0f + ((float) i + 0.5f) * blockWidth), 9);
        const auto lit = i < GetParam().lit;

        // A lit block must be exactly the thumb colour, or red for the seventh; an unlit one must
        // match neither.
        if (lit)
            EXPECT_EQ (pixel.getARGB(), (i == 6 ? red : thumb).getARGB()) << "block " << i;
        else
            EXPECT_TRUE (pixel != thumb && pixel != red) << "block " << i;
    }
}

// Level 0.5 gives 0.5 × 7 = 3.5 blocks, which rounds to the four in the case; 1.0 lights all
// seven, the last in red.
INSTANTIATE_TEST_SUITE_P (Meters, LevelMeterTest,
    ::testing::Values (MeterCase { "Silent", 0.0f, 0 },
                       MeterCase { "HalfLightsFour", 0.5f, 4 },
                       MeterCase { "FullLightsAllWithRed", 1.0f, 7 }),
    CaseName());

//==============================================================================
class PopupMenuItemTest : public ::testing::Test
{
protected:
    OrlithLookAndFeel_V1 laf;
    // Passed as the text colour pointer, so the text draws opaque white and shows up in alpha
    // checks.
    const juce::Colour white { 0xffffffff };

    // Paints one item 200 wide and height high; not a separator, ticked or a submenu, with no
    // shortcut or icon.
    juce::Image item (bool active, bool highlighted, const juce::String& text = "Glide", int height = 24)
    {
        return paintImage (200, height, [&] (juce::Graphics& g)
                           { laf.drawPopupMenuItem (g, { 0, 0, 200, height }, false, active, highlighted, false, false,
                                                    text, {}, nullptr, &white); });
    }

    /** Rows from the first to the last that hold a clearly painted pixel. */
    static int inkHeight (const juce::Image& image)
    {
        // Stays -1 until the first row with a pixel above alpha 128, so a blank image returns 0;
        // ink in rows 5 to 18 returns 14.
        int first = -1, last = -1;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            if (countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 128; }, { 0, y, image.getWidth(), 1 }) > 0)
            {
                first = first < 0 ? y : first;
                last = y;
            }
        }

        return first < 0 ? 0 : last - first + 1;
    }
};

TEST_F (PopupMenuItemTest, HighlightedItemFillsInsideAOnePixelMargin)
{
    const auto highlight = laf.findColour (juce::PopupMenu::highlightedBackgroundColourId);
    // Empty text, so only the highlight fill is painted.
    const auto image = item (true, true, {});

    // In the 200 × 24 item the fill reaches (1, 1) and (198, 22), one pixel inside each edge, and
    // leaves the corner pixel clear.
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), highlight.getARGB());
    EXPECT_EQ (image.getPixelAt (198, 22).getARGB(), highlight.getARGB());
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (PopupMenuItemTest, InactiveItemIsHalfAsOpaqueAndNeverFilled)
{
    EXPECT_EQ (maxAlpha (item (true, false)), 255);

    // Inactive but highlighted: the highlight is still not filled, and the text's alpha is about
    // half of 255.
    const auto inactive = item (false, true);
    EXPECT_NEAR (maxAlpha (inactive), 128, 1);
    EXPECT_EQ (inactive.getPixelAt (1, 1).getAlpha(), 0);
}

TEST_F (PopupMenuItemTest, TextIsSetInTheRowHeightLessTheMargin)
{
    // An item 24 high is set in a font of (24 - 2) / 1.1 = 20 units: its capitals stand as
    // tall as those of a 20-unit font drawn directly.
    const auto reference = paintImage (200, 24, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (20.0f));
        g.drawText ("HHHH", 0, 0, 200, 24, juce::Justification::centredLeft);
    });

    EXPECT_NEAR (inkHeight (item (true, false, "HHHH", 24)), inkHeight (reference), 1);
    // A 46-high item gives (46 - 2) / 1.1 = 40 units, twice the 20-unit reference; the tolerance
    // of 2 covers rounding of both ink heights.
    EXPECT_NEAR (inkHeight (item (true, false, "HHHH", 46)), 2 * inkHeight (reference), 2);
}

TEST_F (PopupMenuItemTest, SeparatorIsOneFaintRowAcrossTheMiddle)
{
    const auto image = paintImage (200, 10, [&] (juce::Graphics& g)
                                   { laf.drawPopupMenuItem (g, { 0, 0, 200, 10 }, true, true, false, false, false,
                                                            {}, {}, nullptr, nullptr); });
    const auto painted = [] (juce::Colour c) { return c.getAlpha() > 0; };

    // Exactly 190 painted pixels, all in row 4 from x = 5 to 194, leaving 5 units at each end;
    // alpha 77 is about 0.3 of 255.
    EXPECT_EQ (countPixels (image, painted), 190);
    EXPECT_EQ (countPixels (image, painted, { 5, 4, 190, 1 }), 190);
    EXPECT_NEAR (image.getPixelAt (100, 4).getAlpha(), 77, 1);
}

//==============================================================================
TEST (ScrollBar, ThumbIsInsetByOneAndBrightensUnderTheMouse)
{
    OrlithLookAndFeel_V1 laf;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&laf);
    const auto thumb = laf.findColour (juce::ScrollBar::thumbColourId);

    const auto draw = [&] (bool over)
    {
        // Vertical bar with thumbStart 20 and thumbSize 30; over chooses the hovered look.
        return paintImage (8, 100, [&] (juce::Graphics& g) { laf.drawScrollbar (g, bar, 0, 0, 8, 100, true, 20, 30, over, false); });
    };

    const auto normal = draw (false);
    EXPECT_EQ (normal.getPixelAt (4, 35).getARGB(), thumb.getARGB());
    // Column 0 stays clear for the one-unit inset, and rows 19 and 51 lie outside the thumb's span
    // from 20 to 50.
    EXPECT_EQ (normal.getPixelAt (0, 35).getAlpha(), 0);
    EXPECT_EQ (normal.getPixelAt (4, 19).getAlpha(), 0);
    EXPECT_EQ (normal.getPixelAt (4, 51).getAlpha(), 0);

    EXPECT_EQ (draw (true).getPixelAt (4, 35).getARGB(), thumb.brighter (0.25f).getARGB());
    // Matches the 8-unit width painted above.
    EXPECT_EQ (laf.getDefaultScrollbarWidth(), 8);
    bar.setLookAndFeel (nullptr);
}

TEST (Shapes, TickAndCrossFitTwiceTheirHeightByTheirHeight)
{
    OrlithLookAndFeel_V1 laf;
    const juce::Rectangle<float> box (0.0f, 0.0f, 20.0f, 10.0f);

    // For height 10 each shape must fit a 20 × 10 box, with 0.01 slack for rounding, and reach the
    // full height of 10.
    for (const auto& shape : { laf.getTickShape (10.0f), laf.getCrossShape (10.0f) })
    {
        const auto bounds = shape.getBounds();
        EXPECT_TRUE (box.expanded (0.01f).contains (bounds));
        EXPECT_NEAR (bounds.getHeight(), 10.0f, 0.01f);
    }
}

TEST (PropertyPanel, ContentTakesTheRightPartOfTheRow)
{
    OrlithLookAndFeel_V1 laf;
    juce::Value value;
    juce::BooleanPropertyComponent property (value, "Arp", "on");

    property.setSize (300, 25);
    // The content's left edge is 150 in a 300-wide row and 200 in a 500-wide one, so it is no
    // fixed fraction of the width; its height is one less than the row's 25.
    EXPECT_EQ (laf.getPropertyComponentContentPosition (property), juce::Rectangle<int> (150, 0, 150, 24));

    property.setSize (500, 25);
    EXPECT_EQ (laf.getPropertyComponentContentPosition (property), juce::Rectangle<int> (200, 0, 300, 24));
}

struct ToolbarLabelCase
{
    const char* name;
    // The label height handed to paintToolbarButtonLabel; drawsText says whether any red pixel is
    // expected.
    int height;
    bool drawsText;
};

void PrintTo (const ToolbarLabelCase& c, std::ostream* os) { *os << c.name; }

class ToolbarLabelTest : public ::testing::TestWithParam<ToolbarLabelCase> {};

// The toolbar item hands over what its layout leaves for the label, which may be a pixel
// high, none, or less.
TEST_P (ToolbarLabelTest, DrawsAtAnyHeightOfItsArea)
{
    const auto& c = GetParam();
    OrlithLookAndFeel_V1 laf;
    // An empty DrawableRectangle as the normal image and no toggled image; only the label is
    // painted.
    juce::ToolbarButton item (1, "Save", std::make_unique<juce::DrawableRectangle>(), nullptr);
    item.setLookAndFeel (&laf);
    item.setColour (juce::Toolbar::labelTextColourId, red);

    // The label area starts at y = 2 in a 40 × 20 image; negative and zero heights must paint
    // nothing.
    const auto image = paintImage (40, 20, [&] (juce::Graphics& g)
                                   { laf.paintToolbarButtonLabel (g, 0, 2, 40, c.height, "Save", item); });

    EXPECT_EQ (countPixels (image, isRed) > 0, c.drawsText);
    item.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Toolbar, ToolbarLabelTest,
    ::testing::Values (ToolbarLabelCase { "Negative", -1, false },
                       ToolbarLabelCase { "Empty", 0, false },
                       ToolbarLabelCase { "OnePixel", 1, true },
                       ToolbarLabelCase { "Fourteen", 14, true }),
    CaseName());

TEST (ResizerBar, HighlightsOnlyWhileHoveredOrDragged)
{
    OrlithLookAndFeel_V1 laf;
    const auto draw = [&laf] (bool over, bool dragging)
    {
        // Samples the centre pixel of a vertical 6 × 40 bar.
        return paintImage (6, 40, [&] (juce::Graphics& g) { laf.drawStretchableLayoutResizerBar (g, 6, 40, true, over, dragging); })
            .getPixelAt (3, 20);
    };

    EXPECT_EQ (draw (false, false).getAlpha(), 0);
    // Hovering shows the scheme's default fill at half alpha, within a tolerance of 2 per channel;
    // dragging must give the very same pixel.
    EXPECT_TRUE (coloursNear (draw (true, false),
                                            laf.getColourScheme().getColour (ColourScheme::defaultFill).withAlpha (0.5f), 2));
    EXPECT_EQ (draw (false, true).getARGB(), draw (true, false).getARGB());
}
} // namespace
