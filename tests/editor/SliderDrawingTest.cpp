// Rotary knobs, linear and bar sliders, their layout, buttons and text boxes.

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "editor/KnobFixture.h"
#include "editor/lookandfeel/BarSliderGeometry.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace quenlor;
using namespace nemora::test;

namespace
{
// Counts pixels at least minAlpha opaque whose colour lies within tolerance of the given one.
// Callers pass minAlpha 1 when asserting a count of zero, so even a faint trace of the colour
// fails the check.
int countOf (const juce::Image& image, juce::Colour colour, int minAlpha = 100, int tolerance = 12)
{
    return countPixels (image, [=] (juce::Colour c) { return c.getAlpha() >= minAlpha && hasColourOf (c, colour, tolerance); });
}

/** Pixels of the red value ring, also where a shadow darkens it. */
int countReddish (const juce::Image& image)
{
    // Accepts any pixel whose red is at least 60 and more than twice both green and blue, rather
    // than one exact colour, so a shadow that darkens the ring still counts. For example, (90, 40,
    // 30) passes, while (90, 50, 30) fails because 2 × 50 is not below 90.
    return countPixels (image, [] (juce::Colour c)
    {
        return c.getAlpha() >= 50 && c.getRed() >= 60 && 2 * c.getGreen() < c.getRed() && 2 * c.getBlue() < c.getRed();
    });
}

//==============================================================================
struct KnobSizeCase
{
    // Printed by PrintTo so that failures and generated test names show the case instead of raw
    // bytes.
    const char* name;
    // Selects the V2 look-and-feel when true and V1 when false.
    bool secondLookAndFeel;
    int size;
    // Whether the case expects the large style; the cases pair sizes 28 and 29 to pin down the
    // boundary for both look-and-feels.
    bool large;
};

void PrintTo (const KnobSizeCase& c, std::ostream* os) { *os << c.name; }

// Holds both look-and-feels so that each case can pick one by its flag; as fixture members, they
// outlive the KnobFixture built in the test body.
class KnobSizeTest : public ::testing::TestWithParam<KnobSizeCase>
{
protected:
    OrlithLookAndFeel_V1 v1;
    OrlithLookAndFeel_V2 v2;
};

TEST_P (KnobSizeTest, RadiusAboveTwelveGetsTheLargeStyle)
{
    const auto& c = GetParam();
    // The cast gives both branches of the conditional one type, so the fixture receives whichever
    // look-and-feel the case names.
    KnobFixture fixture (c.secondLookAndFeel ? static_cast<juce::LookAndFeel&> (v2) : v1, c.size);
    const auto image = fixture.paint();

    // Only the large style has the value ring; only the base class's small knob a filled disc.
    if (c.large)
    {
        // The ring must cover more pixels than the knob's side length, for example more than 29 at
        // size 29.
        EXPECT_GT (countReddish (image), c.size);
        EXPECT_GT (countOf (image, capBlue), 0) << "centre cap";
        // The brightened yellow outline belongs only to the small disc, so a large knob must show
        // none of it.
        EXPECT_EQ (countOf (image, outlineYellow.brighter (0.5f)), 0);
    }
    else
    {
        EXPECT_EQ (countReddish (image), 0);
        // minAlpha 1 makes even a faint trace of the cap colour fail a small knob.
        EXPECT_EQ (countOf (image, capBlue, 1), 0);

        // Only V1 is checked for the disc, because per the comment above, only the base class's
        // small knob draws one.
        if (! c.secondLookAndFeel)
        {
            // The disc must fill more than ten pixels per unit of size, for example more than 280
            // at size 28.
            EXPECT_GT (countOf (image, outlineYellow.brighter (0.5f)), c.size * 10);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Knobs, KnobSizeTest,
    ::testing::Values (KnobSizeCase { "BaseSmallAt28", false, 28, false },
                       KnobSizeCase { "BaseLargeAt29", false, 29, true },
                       KnobSizeCase { "BaseLargeAt64", false, 64, true },
                       KnobSizeCase { "SecondSmallAt28", true, 28, false },
                       KnobSizeCase { "SecondLargeAt29", true, 29, true },
                       KnobSizeCase { "SecondLargeAt48", true, 48, true }),
    CaseName());

TEST (Knob, RingIsEmptyAtTheStartAngleAndFullAtTheEnd)
{
    OrlithLookAndFeel_V1 laf;

    // The third argument is the knob's value, from 0 at the start angle to 1 at the end.
    KnobFixture atStart (laf, 48, 0.0);
    EXPECT_EQ (countReddish (atStart.paint()), 0);

    KnobFixture atEnd (laf, 48, 1.0);
    KnobFixture halfway (laf, 48, 0.5);
    const auto full = countReddish (atEnd.paint());
    const auto half = countReddish (halfway.paint());

    EXPECT_GT (full, 100);
    // The ring's area grows with the angle swept, so half the value should give about half the
    // full pixel count; a ratio from 0.35 to 0.65 passes.
    EXPECT_NEAR ((double) half / full, 0.5, 0.15);
}

TEST (Knob, LargeKnobShowsThePicture)
{
    OrlithLookAndFeel_V1 laf;
    // ASSERT stops the test here, so the size checks never run on an invalid image.
    ASSERT_TRUE (laf.getKnobImage().isValid());
    EXPECT_EQ (laf.getKnobImage().getWidth(), 480);
    EXPECT_EQ (laf.getKnobImage().getHeight(), 480);

    // The picture's grey rim shows between the ring and the pointer's hub.
    KnobFixture fixture (laf, 64, 0.0);
    const auto image = fixture.paint();
    // Counts fully opaque pixels whose red and blue differ by less than 20 and whose red lies
    // strictly between 40 and 200; green is not tested.
    const auto greyRim = countPixels (image, [] (juce::Colour c)
    {
        return c.getAlpha() == 255 && std::abs (c.getRed() - c.getBlue()) < 20 && c.getRed() > 40 && c.getRed() < 200;
    });
    EXPECT_GT (greyRim, 200);
}

TEST (Knob, DisabledLargeKnobIsGreyWithoutItsColours)
{
    OrlithLookAndFeel_V1 v1;
    OrlithLookAndFeel_V2 v2;

    // Both look-and-feels are cast to one base pointer type so that the initializer list has a
    // single element type.
    for (auto* laf : { static_cast<juce::LookAndFeel*> (&v1), static_cast<juce::LookAndFeel*> (&v2) })
    {
        KnobFixture fixture (*laf, 48);
        fixture.knob.setEnabled (false);
        const auto image = fixture.paint();

        EXPECT_EQ (countReddish (image), 0);
        // With minAlpha 1, no trace of the thumb colour may remain on a disabled knob.
        EXPECT_EQ (countOf (image, thumbGreen, 1), 0);
        EXPECT_GT (countOf (image, capBlue), 0) << "the cap keeps the background colour";

        // Without the picture and the shadow under it, the half-transparent grey shows as it is.
        if (laf == &v2)
        {
            EXPECT_GT (countOf (image, juce::Colour (0xff808080), 100, 3), 50) << "ring and arrow";
        }
    }
}

TEST (Knob, DisabledSmallKnobPointerIsOpaqueGrey)
{
    OrlithLookAndFeel_V1 laf;

    // Value 0.5 points the pointer straight up from the centre (14, 14).
    KnobFixture fixture (laf, 28, 0.5);
    // Pixel (13, 8) lies above the centre on the pointer's path. Checking that it is not opaque
    // grey while enabled proves that the later match comes from disabling.
    EXPECT_NE (fixture.paint().getPixelAt (13, 8).getARGB(), 0xff808080u);

    fixture.knob.setEnabled (false);
    EXPECT_EQ (fixture.paint().getPixelAt (13, 8).getARGB(), 0xff808080u);
}

//==============================================================================
struct AlphaCase
{
    const char* name;
    juce::Slider::SliderStyle style;
    bool enabled;
    // The alpha the slider should carry after its first paint.
    float expectedAlpha;
};

void PrintTo (const AlphaCase& c, std::ostream* os) { *os << c.name; }

class SliderAlphaTest : public ::testing::TestWithParam<AlphaCase>
{
protected:
    OrlithLookAndFeel_V1 laf;
};

TEST_P (SliderAlphaTest, DisabledTrackSlidersFadeWhenPainted)
{
    const auto& c = GetParam();
    juce::Slider slider (c.style, juce::Slider::TextBoxLeft);
    // The look-and-feel is attached before painting because the alpha changes only when that
    // look-and-feel paints the slider.
    slider.setLookAndFeel (&laf);
    slider.setBounds (0, 0, 120, 24);
    slider.setEnabled (c.enabled);

    // Alpha is still 1 here, which shows that setEnabled alone does not fade the slider.
    EXPECT_FLOAT_EQ (slider.getAlpha(), 1.0f) << "nothing changes before a paint";
    paintComponent (slider);
    EXPECT_FLOAT_EQ (slider.getAlpha(), c.expectedAlpha);

    slider.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Sliders, SliderAlphaTest,
    ::testing::Values (AlphaCase { "HorizontalEnabled", juce::Slider::LinearHorizontal, true, 1.0f },
                       AlphaCase { "HorizontalDisabled", juce::Slider::LinearHorizontal, false, 0.4f },
                       AlphaCase { "VerticalDisabled", juce::Slider::LinearVertical, false, 0.4f },
                       AlphaCase { "TwoValueDisabled", juce::Slider::TwoValueHorizontal, false, 0.4f },
                       AlphaCase { "BarDisabledKeepsItsAlpha", juce::Slider::LinearBar, false, 1.0f }),
    CaseName());

TEST (SliderAlpha, EnablingRestoresFullOpacityAtTheNextPaint)
{
    OrlithLookAndFeel_V1 laf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&laf);
    slider.setBounds (0, 0, 120, 24);

    slider.setEnabled (false);
    paintComponent (slider);
    // ASSERT ends the test if the fade never happened, since re-enabling would then prove nothing.
    ASSERT_FLOAT_EQ (slider.getAlpha(), 0.4f);

    slider.setEnabled (true);
    paintComponent (slider);
    EXPECT_FLOAT_EQ (slider.getAlpha(), 1.0f);

    slider.setLookAndFeel (nullptr);
}

//==============================================================================
struct TrackCase
{
    const char* name;
    double rangeStart;
    // Whether the value track should also cover x = 60, left of the zero point at 100.
    bool filledLeftOfZero;
};

void PrintTo (const TrackCase& c, std::ostream* os) { *os << c.name; }

class ValueTrackTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P (ValueTrackTest, TrackGrowsFromZeroOverARangeThroughZero)
{
    OrlithLookAndFeel_V1 laf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // The range start decides whether zero lies inside the range (-1 to 1) or at its left end (0
    // to 1).
    slider.setRange (GetParam().rangeStart, 1.0);
    slider.setSize (200, 24);
    // Known colours let each sampled pixel be classed as value track or not.
    slider.setColour (juce::Slider::trackColourId, ringRed);
    slider.setColour (juce::Slider::backgroundColourId, capBlue);

    // The track runs from x = 10 to 190; the value sits at 145 and zero at 100.
    const auto image = paintImage (200, 24, [&] (juce::Graphics& g)
                                   { laf.drawLinearSlider (g, 10, 0, 180, 24, 145.0f, 100.0f, 100.0f,
                                                           juce::Slider::LinearHorizontal, slider); });

    // The expected value-track colour is the track colour at saturation 0.5, matched within a
    // tolerance of 4.
    const auto valueTrack = ringRed.withSaturation (0.5f);
    // Samples row 11, near the middle of the 24-high area.
    const auto isValueTrack = [&] (int x) { return hasColourOf (image.getPixelAt (x, 11), valueTrack, 4); };

    // x = 120 lies between zero (100) and the value (145), so it is filled in both cases. x = 60
    // is filled only when the fill starts at the left end, x = 10.
    EXPECT_TRUE (isValueTrack (120));
    EXPECT_EQ (isValueTrack (60), GetParam().filledLeftOfZero);
    EXPECT_FALSE (isValueTrack (170)) << "nothing past the value";
}

INSTANTIATE_TEST_SUITE_P (Sliders, ValueTrackTest,
    ::testing::Values (TrackCase { "ZeroToOneFromTheLeftEnd", 0.0, true },
                       TrackCase { "MinusOneToOneFromZero", -1.0, false }),
    CaseName());

//==============================================================================
struct JustificationCase
{
    const char* name;
    double value;
    // The expected Justification flags of the text box after a paint.
    int expectedFlags;
};

void PrintTo (const JustificationCase& c, std::ostream* os) { *os << c.name; }

class BarTextBoxTest : public ::testing::TestWithParam<JustificationCase> {};

TEST_P (BarTextBoxTest, TextMovesAwayFromTheMarker)
{
    OrlithLookAndFeel_V1 laf;
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
    slider.setLookAndFeel (&laf);
    slider.setRange (0.0, 1.0);
    // dontSendNotification sets the value without notifying listeners.
    slider.setValue (GetParam().value, juce::dontSendNotification);
    slider.setBounds (0, 0, 110, 23);

    // The justification is read after a paint, because drawing the bar is what sets it.
    paintComponent (slider);

    // The text box is expected to be the slider's first child; the ASSERT stops the test before it
    // dereferences a missing one.
    auto* textBox = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
    ASSERT_NE (textBox, nullptr);
    // A value of 0.2 puts the marker in the left half, so the text aligns right, and 0.8 reverses
    // this.
    EXPECT_EQ (textBox->getJustificationType().getFlags(), GetParam().expectedFlags);

    slider.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Sliders, BarTextBoxTest,
    ::testing::Values (JustificationCase { "LeftHalfRightAligns", 0.2, juce::Justification::centredRight },
                       JustificationCase { "RightHalfLeftAligns", 0.8, juce::Justification::centredLeft }),
    CaseName());

//==============================================================================
struct LayoutCase
{
    const char* name;
    juce::Slider::SliderStyle style;
    juce::Slider::TextEntryBoxPosition position;
    juce::Rectangle<int> size;   // the slider's own size (at 0, 0)
    int boxWidth, boxHeight;
    juce::Rectangle<int> expectedTextBox, expectedSlider;
};

void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

class SliderLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (SliderLayoutTest, TextBoxAndSliderBounds)
{
    const auto& c = GetParam();
    OrlithLookAndFeel_V1 laf;
    juce::Slider slider (c.style, c.position);
    // Requests the box size; the expected bounds show that the layout can shrink it.
    slider.setTextBoxStyle (c.position, false, c.boxWidth, c.boxHeight);
    slider.setBounds (c.size);

    // getSliderLayout is called directly, so these checks need no paint.
    const auto layout = laf.getSliderLayout (slider);
    EXPECT_EQ (layout.textBoxBounds, c.expectedTextBox);
    EXPECT_EQ (layout.sliderBounds, c.expectedSlider);
}

// Worked cases: a 40-wide slider with a requested box width of 50 gets a box 25 wide (40 − 15),
// with the 16-high box centred in 24 at y = 4. A bar's box covers all 102 × 23 while the bar is
// inset by 1 to 100 × 21. A 10-high slider with no box is indented by 5 on each side, giving x = 5
// and width 80 − 10 = 70. The right box sits at 143 − 32 = 111.
INSTANTIATE_TEST_SUITE_P (Sliders, SliderLayoutTest,
    ::testing::Values (
        LayoutCase { "TextBoxLeftLeavesFifteen", juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft,
                     { 40, 24 }, 50, 16, { 0, 4, 25, 16 }, { 31, 0, 3, 24 } },
        LayoutCase { "TextBoxRight", juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight,
                     { 143, 24 }, 32, 24, { 111, 0, 32, 24 }, { 6, 0, 99, 24 } },
        LayoutCase { "RotaryTextBoxBelow", juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow,
                     { 48, 62 }, 48, 14, { 0, 48, 48, 14 }, { 0, 0, 48, 48 } },
        LayoutCase { "VerticalTextBoxAbove", juce::Slider::LinearVertical, juce::Slider::TextBoxAbove,
                     { 30, 100 }, 40, 20, { 0, 0, 30, 20 }, { 0, 26, 30, 68 } },
        LayoutCase { "TextBoxBelowLeavesEight", juce::Slider::LinearVertical, juce::Slider::TextBoxBelow,
                     { 20, 5 }, 40, 14, { 0, 5, 20, 0 }, { 0, 6, 20, 0 } },
        LayoutCase { "BarTextBoxCoversTheBar", juce::Slider::LinearBar, juce::Slider::TextBoxLeft,
                     { 102, 23 }, 50, 16, { 0, 0, 102, 23 }, { 1, 1, 100, 21 } },
        LayoutCase { "ThinSliderIndentsByHalfItsHeight", juce::Slider::LinearHorizontal, juce::Slider::NoTextBox,
                     { 80, 10 }, 40, 14, {}, { 5, 0, 70, 10 } }),
    CaseName());

//==============================================================================
TEST (SliderParts, IncrementAndDecrementButtonsUseTheSchemeInForce)
{
    OrlithLookAndFeel_V1 laf;
    juce::Slider slider;
    // The scheme is loaded before the buttons are created so that they take their colours from it.
    laf.loadColourScheme (lightColourScheme());

    std::unique_ptr<juce::Button> up (laf.createSliderButton (slider, true));
    std::unique_ptr<juce::Button> down (laf.createSliderButton (slider, false));

    // The up and down buttons are compared against fixed UTF-8 texts.
    EXPECT_EQ (up->getButtonText(), juce::String::fromUTF8 ("\xc2\xbb"));
    EXPECT_EQ (down->getButtonText(), juce::String::fromUTF8 ("\xc2\xab"));
    EXPECT_TRUE (up->getTooltip().isEmpty());
    // The button is checked to use the same look-and-feel that created it.
    EXPECT_EQ (&up->getLookAndFeel(), &laf);
    EXPECT_EQ (up->findColour (juce::TextButton::buttonColourId).getARGB(), 0xff3c464cu);
    EXPECT_EQ (up->findColour (juce::TextButton::textColourOffId).getARGB(), 0xccc8c0ffu);

    up->setLookAndFeel (nullptr);
    down->setLookAndFeel (nullptr);
}

struct TextBoxCase
{
    const char* name;
    bool secondLookAndFeel;
    bool dark;
    juce::Slider::SliderStyle style;
    // The expected ARGB value of the label's text colour.
    juce::uint32 expectedText;
};

void PrintTo (const TextBoxCase& c, std::ostream* os) { *os << c.name; }

class SliderTextBoxTest : public ::testing::TestWithParam<TextBoxCase> {};

TEST_P (SliderTextBoxTest, TextColour)
{
    const auto& c = GetParam();
    OrlithLookAndFeel_V1 v1;
    OrlithLookAndFeel_V2 v2;
    // The V1 reference can bind to v2 because V2 derives from V1.
    OrlithLookAndFeel_V1& laf = c.secondLookAndFeel ? v2 : v1;
    // The scheme must be in force before createSliderTextBox, because the label takes its colour
    // at creation.
    laf.loadColourScheme (c.dark ? darkColourScheme() : lightColourScheme());

    juce::Slider slider (c.style, juce::Slider::TextBoxBelow);
    slider.setLookAndFeel (&laf);

    // The unique_ptr takes ownership of the created label.
    std::unique_ptr<juce::Label> textBox (laf.createSliderTextBox (slider));
    EXPECT_EQ (textBox->findColour (juce::Label::textColourId).getARGB(), c.expectedText);

    slider.setLookAndFeel (nullptr);
}

// The V2 cases expect the same RGB values as the base bar cases but an alpha byte of b0 instead of
// ff. A base rotary keeps the slider's own text colour rather than the scheme's.
INSTANTIATE_TEST_SUITE_P (Sliders, SliderTextBoxTest,
    ::testing::Values (
        TextBoxCase { "BaseBarDark", false, true, juce::Slider::LinearBar, 0xffcccbab },
        TextBoxCase { "BaseVerticalBarLight", false, false, juce::Slider::LinearBarVertical, 0xff000000 },
        TextBoxCase { "BaseRotaryKeepsTheSliderTextColour", false, true, juce::Slider::RotaryHorizontalVerticalDrag, 0xffcccccc },
        TextBoxCase { "SecondRotaryDark", true, true, juce::Slider::RotaryHorizontalVerticalDrag, 0xb0cccbab },
        TextBoxCase { "SecondBarLight", true, false, juce::Slider::LinearBar, 0xb0000000 }),
    CaseName());

//==============================================================================
struct NarrowBarCase
{
    const char* name;
    int width;
    // The slider position passed to the geometry function and to drawLinearSlider; the cases place
    // it at each end or in the middle of widths 0 to 2.
    float sliderPos;
};

void PrintTo (const NarrowBarCase& c, std::ostream* os) { *os << c.name; }

class NarrowBarTest : public ::testing::TestWithParam<NarrowBarCase> {};

TEST_P (NarrowBarTest, BarWithoutInsideDrawsNoFill)
{
    const auto& c = GetParam();
    // The last argument is the range start and matches setRange(-5, 5) below; bars this narrow
    // have no inside to fill.
    const auto geometry = computeBarSliderGeometry (0, 0, c.width, 23, c.sliderPos, -5.0);
    EXPECT_FALSE (geometry.hasFill);

    // Painted, it shows no track colour and leaves its text box alone.
    OrlithLookAndFeel_V1 laf;
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
    slider.setRange (-5.0, 5.0);
    slider.setColour (juce::Slider::trackColourId, ringRed);
    slider.setSize (c.width, 23);
    slider.setLookAndFeel (&laf);

    // The justification is captured before painting so that the later check shows painting left it
    // unchanged.
    auto* textBox = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
    ASSERT_NE (textBox, nullptr);
    const auto justification = textBox->getJustificationType().getFlags();

    // The image is at least 1 pixel wide so that the zero-wide case still has something to paint
    // into.
    const auto image = paintImage (juce::jmax (c.width, 1), 23, [&] (juce::Graphics& g)
                                   { laf.drawLinearSlider (g, 0, 0, c.width, 23, c.sliderPos, 0.0f, 0.0f,
                                                           juce::Slider::LinearBar, slider); });
    // With minAlpha 1, not a single pixel of the track colour may appear.
    EXPECT_EQ (countOf (image, ringRed, 1), 0);
    EXPECT_EQ (textBox->getJustificationType().getFlags(), justification);

    slider.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (BarSliders, NarrowBarTest,
    ::testing::Values (NarrowBarCase { "ZeroWide", 0, 0.0f },
                       NarrowBarCase { "OneWide", 1, 0.5f },
                       NarrowBarCase { "TwoWideAtZero", 2, 0.0f },
                       NarrowBarCase { "TwoWideAtTheEnd", 2, 2.0f }),
    CaseName());

TEST (BarSliderGeometry, ThreeWideBarHasAFiniteFill)
{
    // A 3 × 2 bar does get a fill, and its coordinates must be finite numbers, neither NaN nor
    // infinity.
    const auto geometry = computeBarSliderGeometry (0, 0, 3, 2, 1.5f, -5.0);
    ASSERT_TRUE (geometry.hasFill);

    for (auto v : { geometry.filled.getX(), geometry.filled.getWidth(), geometry.marker.getX(), geometry.marker.getWidth() })
        EXPECT_TRUE (std::isfinite (v));
}

struct CentreModeCase
{
    const char* name;
    double rangeStart;
    int width, height;
    // Whether the fill should grow from the middle instead of from the left end.
    bool centreMode;
};

void PrintTo (const CentreModeCase& c, std::ostream* os) { *os << c.name; }

class CentreModeTest : public ::testing::TestWithParam<CentreModeCase> {};

TEST_P (CentreModeTest, OnlyWideBarsFromJustBelowZero)
{
    const auto& c = GetParam();
    // The position is fixed at 10 because the cases vary only the range start and the bar's shape.
    EXPECT_EQ (computeBarSliderGeometry (0, 0, c.width, c.height, 10.0f, c.rangeStart).centreMode, c.centreMode);
}

// Of these cases, only a range from -5 on a wide 100 × 23 bar uses centre mode. Ranges starting at
// -10, -12 or 0 fill from the left, and neither a square (23 × 23) nor a tall (23 × 90) bar uses
// centre mode.
INSTANTIATE_TEST_SUITE_P (BarSliders, CentreModeTest,
    ::testing::Values (CentreModeCase { "MinusFive", -5.0, 100, 23, true },
                       CentreModeCase { "MinusTwelveFillsFromTheLeft", -12.0, 100, 23, false },
                       CentreModeCase { "MinusTenFillsFromTheLeft", -10.0, 100, 23, false },
                       CentreModeCase { "ZeroFillsFromTheLeft", 0.0, 100, 23, false },
                       CentreModeCase { "SquareBar", -5.0, 23, 23, false },
                       CentreModeCase { "TallBar", -5.0, 23, 90, false }),
    CaseName());

TEST (BarSliderGeometry, CentreModeFillsBetweenTheCentreAndTheValue)
{
    // A bar 100 wide over -5 .. 5: the fill's inner edge stays at the centre.
    const auto left = computeBarSliderGeometry (0, 0, 100, 23, 25.0f, -5.0);
    // With the value left of the centre, at position 25, the fill runs from about 24.98 up to 48,
    // and the marker sits on its left edge.
    EXPECT_NEAR (left.filled.getX(), 24.98f, 0.01f);
    EXPECT_NEAR (left.filled.getRight(), 48.0f, 0.01f);
    EXPECT_NEAR (left.marker.getCentreX(), left.filled.getX(), 0.01f) << "marker on the value side";

    const auto right = computeBarSliderGeometry (0, 0, 100, 23, 75.0f, -5.0);
    // With the value right of the centre, at position 75, the fill runs from 50 to about 69.94,
    // and the marker sits on its right edge.
    EXPECT_NEAR (right.filled.getX(), 50.0f, 0.01f);
    EXPECT_NEAR (right.filled.getRight(), 69.94f, 0.01f);
    EXPECT_NEAR (right.marker.getCentreX(), right.filled.getRight(), 0.01f);
}

TEST (BarSliderGeometry, WideBarFillsFromTheLeftToTheValue)
{
    const auto geometry = computeBarSliderGeometry (1, 1, 100, 21, 51.0f, 0.0);
    // The expected value edge maps the position through the 94 / 98 scale and adds the x offset of
    // 1: 94 × 51 / 98 + 1 ≈ 49.92.
    const auto p = (94.0f * 51.0f) / 98.0f + 1.0f;

    // The fill spans from the left edge to the value edge, inset half a pixel vertically to a
    // height of 20. The marker is 4 wide, centred on the value edge, and spans the full height of
    // 21.
    EXPECT_EQ (geometry.filled, juce::Rectangle<float> (1.0f, 1.5f, p - 1.0f, 20.0f));
    EXPECT_EQ (geometry.marker, juce::Rectangle<float> (p - 2.0f, 1.0f, 4.0f, 21.0f));
}

TEST (BarSliderGeometry, VerticalBarFillsFromTheBottomWithTheMarkerOnTheValue)
{
    for (auto pos : { 0.0f, 30.0f, 60.0f, 90.0f })
    {
        const auto geometry = computeBarSliderGeometry (0, 0, 24, 90, pos, 0.0);

        // A vertical fill runs from the position down to the bottom at 90.
        EXPECT_FLOAT_EQ (geometry.filled.getY(), pos);
        EXPECT_FLOAT_EQ (geometry.filled.getBottom(), 90.0f);
        // The marker stays between y = 1 and y = 89 even at the ends of the range.
        EXPECT_GE (geometry.marker.getY(), 1.0f) << pos;
        EXPECT_LE (geometry.marker.getBottom(), 89.0f) << pos;

        // Within 4 of either end, the marker is held inside the bar, so its centre is checked only
        // away from the ends. At position 0, for example, its top cannot go above 1.
        if (pos > 4.0f && pos < 86.0f)
        {
            EXPECT_FLOAT_EQ (geometry.marker.getCentreY(), pos) << pos;
        }
    }
}
} // namespace
