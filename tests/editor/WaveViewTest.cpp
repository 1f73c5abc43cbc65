// The waveform view: its rendering of the oscillator, and what it paints when.

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/widgets/WaveView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace quenlor;
using namespace nemora::test;

namespace
{
// Any pixel with some opacity counts as drawn, so even the faint faded ends of the line are
// counted.
bool isInk (juce::Colour c) { return c.getAlpha() > 0; }

/** The view at the panel's size with the default sound's settings, drawn by the dark scheme. */
class WaveViewFixture : public ::testing::Test
{
protected:
    // TearDown detaches this look and feel from the view, so the view is never left holding a
    // pointer to it.
    OrlithLookAndFeel_V2 laf;
    WaveView view;

    void SetUp() override
    {
        view.setLookAndFeel (&laf);
        // 756 by 32 sets the numbers the tests below expect: 756 columns and 31 pixels of usable
        // height.
        view.setSize (756, 32);
        view.pitch = 0.5f;
        view.width = 0.98f * 0.304f;
        view.pitchMode = 1.0f;
        view.modMix = 0.0f;
        view.beating = 0.0f;
        view.noiseLevel = 0.0f;
    }

    void TearDown() override { view.setLookAndFeel (nullptr); }

    juce::Image paintMarked()
    {
        // The redraw flag is set first because a plain paint only draws the last rendering again,
        // as APaintWithoutAMarkDrawsTheLastRenderingAgain shows.
        view.setNeedsRedraw();
        return paintComponent (view);
    }

    /** The line's points, before fitting. */
    std::vector<juce::Point<float>> linePoints() const
    {
        std::vector<juce::Point<float>> points;
        // For a move or line element, x1 and y1 are its end point, so this collects every vertex
        // of the line.
        for (juce::Path::Iterator it (view.getLine()); it.next();)
            points.push_back ({ it.x1, it.y1 });
        return points;
    }
};

TEST_F (WaveViewFixture, DrawsNothingBeforeItsFirstMark)
{
    EXPECT_FALSE (view.needsRedraw);
    // With no setNeedsRedraw call yet, the view has neither samples nor ink.
    EXPECT_EQ (countPixels (paintComponent (view), isInk), 0);
    EXPECT_TRUE (view.getSamples().empty());
}

TEST_F (WaveViewFixture, AMarkRendersOnceAtTheRateAndFrequencyOfItsWidth)
{
    const auto image = paintMarked();

    EXPECT_FALSE (view.needsRedraw);
    // 4 x 756 = 3024 lies below the floor, so the rate used is 16000.
    EXPECT_FLOAT_EQ (view.oscillator.baseRate, 16000.0f);   // 4 x 756 raised to the floor
    EXPECT_FALSE (view.oscillator.oversampled);
    // The expected frequency is the width over 12: 756 / 12 = 63. The narrow case below gives 30 /
    // 12 = 2.5.
    EXPECT_FLOAT_EQ (view.oscillator.currentFrequency, 63.0f);
    // That is four samples per column plus four: 4 x 756 + 4 = 3028. The 30-wide case gives 4 x 30
    // + 4 = 124.
    EXPECT_EQ (view.getSamples().size(), 3028u);
    EXPECT_GT (countPixels (image, isInk), 756);
}

TEST_F (WaveViewFixture, OnePointPerColumnFromEveryFourthSample)
{
    paintMarked();
    const auto points = linePoints();
    const auto& samples = view.getSamples();

    ASSERT_EQ (points.size(), 756u);

    // Checks the first two columns, one near the middle and the last one.
    for (size_t i : { (size_t) 0, (size_t) 1, (size_t) 377, (size_t) 755 })
    {
        EXPECT_FLOAT_EQ (points[i].x, (float) i);
        // Sample 4i+1 is mapped onto 0..31 with a half-pixel offset. For example, a sample of 0.5
        // lands at 31 x 0.5 + 0.5 = 16.0.
        EXPECT_FLOAT_EQ (points[i].y, 31.0f * samples[4 * i + 1] + 0.5f);
    }
}

TEST_F (WaveViewFixture, TheLineSpansTheFullWidthAndTheHeightLessOnePixel)
{
    const auto image = paintMarked();

    // Rows 0 and 31 stay free but for the faint ends of the stroke; rows 1 and 30 carry the
    // peaks of the line somewhere in its visible middle.
    const auto middle = juce::Rectangle<int> (200, 0, 356, 32);
    // Alpha above 60 in rows 1-2 here, and in rows 29-30 on the next line, shows that the peaks
    // reach close to both edges.
    EXPECT_GT (countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 60; }, middle.withHeight (2).withY (1)), 0);
    EXPECT_GT (countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 60; }, middle.withHeight (2).withY (29)), 0);
    // In the middle band, row 0 never gets a pixel more opaque than 160.
    EXPECT_EQ (countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 160; }, middle.withHeight (1)), 0);
}

TEST_F (WaveViewFixture, TheLineFadesOutTowardsBothEnds)
{
    const auto image = paintMarked();
    // For one column, finds the most opaque pixel, which is taken as the stroke's strength there.
    const auto strongest = [&image] (int x)
    {
        juce::Colour best;
        for (int y = 0; y < 32; ++y)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
        return best;
    };

    // Columns 1 and 754 lie near the ends and must stay almost clear. Column 378, at the centre,
    // must be nearly opaque and within 12 of the label text colour.
    EXPECT_LT (strongest (1).getAlpha(), 20);
    EXPECT_LT (strongest (754).getAlpha(), 20);
    EXPECT_GT (strongest (378).getAlpha(), 200);
    EXPECT_TRUE (hasColourOf (strongest (378), laf.findColour (juce::Label::textColourId), 12));
}

TEST_F (WaveViewFixture, WithNoiseOffTheSameSettingsGiveTheSamePicture)
{
    const auto first = paintMarked();
    const auto firstSamples = view.getSamples();
    const auto second = paintMarked();

    // With noise off, a second mark renders exactly the same samples, and the pixel loop then
    // requires identical images.
    EXPECT_EQ (view.getSamples(), firstSamples);

    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 756; ++x)
            ASSERT_EQ (first.getPixelAt (x, y), second.getPixelAt (x, y)) << x << "," << y;
}

TEST_F (WaveViewFixture, WithNoiseOnEveryMarkRendersAfresh)
{
    // Both the switch and a non-zero level are set, so noise really takes part in the rendering.
    view.noiseOn = true;
    view.noiseLevel = 0.3f;

    paintMarked();
    const auto firstSamples = view.getSamples();
    paintMarked();

    // Different samples prove that the second mark rendered again instead of reusing the first
    // rendering.
    EXPECT_NE (view.getSamples(), firstSamples);
}

TEST_F (WaveViewFixture, APaintWithoutAMarkDrawsTheLastRenderingAgain)
{
    const auto marked = paintMarked();
    const auto samplesBefore = view.getSamples();

    // The framework rebuilds the buffered image after a change of display scale.
    const auto rebuilt = paintComponent (view);

    EXPECT_EQ (view.getSamples(), samplesBefore);   // not rendered again
    // Every pixel of the unmarked paint must match the marked one.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 756; ++x)
            ASSERT_EQ (rebuilt.getPixelAt (x, y), marked.getPixelAt (x, y)) << x << "," << y;
}

TEST_F (WaveViewFixture, AfterAResizeTheLastLineFillsTheNewSize)
{
    paintMarked();
    // The view is resized without a new mark, so the next paint has only the earlier line to draw.
    view.setSize (378, 32);

    const auto image = paintComponent (view);
    // Requires more inked pixels than the 78 columns of a band near the middle of the new width.
    EXPECT_GT (countPixels (image, isInk, { 150, 0, 78, 32 }), 78);
}

struct ModeCase
{
    const char* name;
    float mode;
    // The integer that the oscillator is expected to receive for the float mode.
    int used;
};

void PrintTo (const ModeCase& c, std::ostream* os) { *os << c.name; }

class WaveViewModeTest : public WaveViewFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P (WaveViewModeTest, RoundsThePitchTrackingMode)
{
    view.pitchMode = GetParam().mode;
    paintMarked();
    // The cases show rounding half up: 1.4 becomes 1 and 1.5 becomes 2.
    EXPECT_EQ (view.oscillator.pitchMode, GetParam().used);
}

INSTANTIATE_TEST_SUITE_P (WaveView, WaveViewModeTest,
    ::testing::Values (ModeCase { "Off", 0.0f, 0 }, ModeCase { "OnePointFourIsOne", 1.4f, 1 },
                       ModeCase { "OnePointFiveIsTwo", 1.5f, 2 }, ModeCase { "Two", 2.0f, 2 }),
    CaseName());

TEST_F (WaveViewFixture, SettingsAreLimitedBeforeTheyReachTheOscillator)
{
    // A pitch above 1 must reach the oscillator as 1.
    view.pitch = 1.7f;
    view.width = -1.2f;   // squared: 1.44, limited to 1
    paintMarked();

    EXPECT_FLOAT_EQ (view.oscillator.pitch, 1.0f);
    EXPECT_FLOAT_EQ (view.oscillator.widthSquared, 1.0f);
}

TEST_F (WaveViewFixture, ANarrowViewKeepsTheRateFloorAndLowersTheFrequency)
{
    // At 30 columns, 4 x 30 = 120 is far below the floor, so the rate stays at 16000 while the
    // frequency drops to 2.5.
    view.setSize (30, 32);
    paintMarked();

    EXPECT_FLOAT_EQ (view.oscillator.baseRate, 16000.0f);
    EXPECT_FLOAT_EQ (view.oscillator.currentFrequency, 2.5f);
    EXPECT_EQ (view.getSamples().size(), 124u);
}

//==============================================================================
struct FlatCase
{
    const char* name;
    int width, height;
};

void PrintTo (const FlatCase& c, std::ostream* os) { *os << c.name; }

class FlatLineTest : public WaveViewFixture, public ::testing::WithParamInterface<FlatCase> {};

TEST_P (FlatLineTest, ALineWithoutHeightOrWidthShowsFlat)
{
    const auto& c = GetParam();
    // Each size leaves the line no room to vary: one row makes every sample map to the same y, and
    // one or two columns give at most two points.
    view.setSize (c.width, c.height);

    const auto image = paintMarked();
    const auto w = (float) c.width;
    const auto h = (float) c.height;
    // Reference image of only the centre line: a 0.5-wide stroke whose gradient is transparent at
    // both ends and text-coloured in the middle.
    const auto centreLineOnly = paintImage (c.width, c.height, [&] (juce::Graphics& g)
    {
        juce::ColourGradient fade (juce::Colour (0x00000000), 0.0f, 0.0f, juce::Colour (0x00000000), w, 0.0f, false);
        fade.addColour (0.5, laf.findColour (juce::Label::textColourId));
        g.setGradientFill (fade);
        g.drawLine (0.0f, h / 2.0f, w, h / 2.0f, 0.5f);
    });

    // The stroke of the line lies over the centre line in the middle of the view.
    const auto x = c.width / 2, y = c.height / 2;
    // At the centre pixel, the view must be more than 20 alpha more opaque than the reference, so
    // the wave's own stroke is drawn there.
    EXPECT_GT (image.getPixelAt (x, y).getAlpha(), centreLineOnly.getPixelAt (x, y).getAlpha() + 20);
}

INSTANTIATE_TEST_SUITE_P (WaveView, FlatLineTest,
    ::testing::Values (FlatCase { "OnePixelHighSoAllSamplesEqual", 756, 1 },
                       FlatCase { "OnePixelWide", 1, 32 },
                       FlatCase { "TwoPixelsWideOneHigh", 2, 1 }),
    CaseName());
} // namespace
