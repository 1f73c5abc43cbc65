// The about bar: what it paints, where it takes the mouse, and the web link.

#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "common/TestEnvironment.h"
#include "editor/widgets/DrawableBar.h"
#include "platform/WebLink.h"

#include "NemoraBinaryData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nemora::test;

namespace
{
// Tests the about bar by painting it into images and driving a headless window's mouse. The
// fixture builds the bar with content and a logo, adds it to the window and swaps the platform's
// browser launcher for a lambda that records each URL and returns `browserStarts`. The bar has no
// link area until it is painted, so each test that uses the icon paints first. `countDiffering`
// then compares two paintings pixel by pixel, either against the bar's bare background or against
// an earlier paint.
juce::Image loadLogo()
{
    return juce::ImageCache::getFromMemory (NemoraBinaryData::logo_png, NemoraBinaryData::logo_pngSize);
}

/** The bar's bare background: its gradient in its rounded rectangle. */
juce::Image paintBackground()
{
    // Both gradient points sit at y 200, so the colour changes only from left to right. Where the
    // bar draws nothing else, its pixels must equal these exactly.
    return paintImage (786, 18, [] (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xe6ffffff), 40.0f, 200.0f,
                                                 juce::Colour (0xff111111), 800.0f, 200.0f, false));
        g.fillRoundedRectangle (0.0f, 0.0f, 786.0f, 18.0f, 4.0f);
    });
}

/** How many pixels of `area` (all when empty) satisfy `differs (now, before)`. */
int countDiffering (const juce::Image& now, const juce::Image& before, juce::Rectangle<int> area,
                    const std::function<bool (juce::Colour, juce::Colour)>& differs)
{
    // `before` is read at the same coordinates, so both images must cover `region`.
    const auto region = area.isEmpty() ? now.getBounds() : area;
    int count = 0;

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (differs (now.getPixelAt (x, y), before.getPixelAt (x, y)))
                ++count;

    return count;
}

/** The bar as the panel builds it, in a window. */
class BarFixture : public ::testing::Test
{
protected:
    // The bar keeps only a pointer to this image. Declaring it before `bar` means it is destroyed
    // after the bar.
    juce::Image logo = loadLogo();
    HeadlessWindow window { 800, 40 };
    DrawableBar bar;
    juce::StringArray launched;
    // This is what the fake launcher reports back; a test sets it to false to act as a browser
    // that fails to start.
    bool browserStarts = true;

    void SetUp() override
    {
        bar.versionText = "v0.9.5 [16 Feb 2025] Intel App  ";
        bar.logo = &logo;
        bar.setContent ("Nemora ", quenlor::platform::makerHomePage());
        bar.setBounds (9, 10, 786, 18);
        window.addAndMakeVisible (bar);
        bar.setEnabled (false);   // as on the panel: the bar still takes the mouse on its icon

        // Clearing the reports here means each test sees only the reports it caused.
        clearRecordedReports();
        // The lambda captures `this`, so TearDown must remove it before the fixture goes away.
        quenlor::platform::setBrowserLauncher ([this] (const juce::URL& url)
        {
            launched.add (url.toString (true));
            return browserStarts;
        });
    }

    void TearDown() override { quenlor::platform::setBrowserLauncher (nullptr); }

    // The link area is in the bar's own coordinates. Adding the bar's position (9, 10) turns it
    // into window coordinates for the mouse calls.
    juce::Point<float> iconCentre() const { return bar.getLinkArea().getCentre() + bar.getPosition().toFloat(); }
};

TEST_F (BarFixture, TheLogoIsTheWidePictureOfTheResources)
{
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 3084);
    EXPECT_EQ (logo.getHeight(), 636);
    EXPECT_TRUE (logo.hasAlphaChannel());
    EXPECT_EQ (logo.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (BarFixture, TakesNoMouseBeforeItsFirstPaint)
{
    // With no link area yet, no point of the bar may take the mouse; x is sampled every third
    // pixel.
    EXPECT_TRUE (bar.getLinkArea().isEmpty());

    for (int x = 0; x < bar.getWidth(); x += 3)
        for (int y = 0; y < bar.getHeight(); ++y)
            ASSERT_FALSE (bar.hitTest (x, y)) << x << "," << y;
}

TEST_F (BarFixture, TheIconSquareFollowsTheProductName)
{
    paintComponent (bar);
    const auto area = bar.getLinkArea();

    // 2.7 + 12.6 = 15.3, which leaves 2.7 below the square as well, so it is centred in the
    // 18-pixel height.
    EXPECT_FLOAT_EQ (area.getY(), 2.7f);
    EXPECT_FLOAT_EQ (area.getWidth(), 12.6f);
    EXPECT_FLOAT_EQ (area.getHeight(), 12.6f);
    // The bounds come to 0.46 × 786 + 20 ≈ 381.6 on the left and 0.82 × 786 ≈ 644.5 on the right.
    EXPECT_GT (area.getX(), 0.45f * 786.0f + 0.01f * 786.0f + 20.0f);   // after "Nemora "
    EXPECT_LT (area.getRight(), 0.82f * 786.0f);                          // before the version text

    EXPECT_TRUE (bar.hitTest ((int) area.getCentreX(), (int) area.getCentreY()));
    // Points of the bar outside the square, just left of it or far to the left, must not take the
    // mouse.
    EXPECT_FALSE (bar.hitTest ((int) area.getX() - 2, 9));
    EXPECT_FALSE (bar.hitTest (40, 9));

    // Every paint puts the icon in the same square.
    paintComponent (bar);
    EXPECT_EQ (bar.getLinkArea(), area);
}

TEST_F (BarFixture, TrailingSpacesOfTheNamePushTheIconRight)
{
    paintComponent (bar);
    const auto withOneSpace = bar.getLinkArea().getX();

    bar.setContent ("Nemora    ", quenlor::platform::makerHomePage());
    paintComponent (bar);
    // Three extra trailing spaces must move the square more than 5 pixels.
    EXPECT_GT (bar.getLinkArea().getX(), withOneSpace + 5.0f);
}

TEST_F (BarFixture, DrawsTheGlobeInTheIconSquare)
{
    const auto image = paintComponent (bar);
    const auto background = paintBackground();
    const auto square = bar.getLinkArea().getSmallestIntegerContainer();

    const auto ink = countDiffering (image, background, square, [] (juce::Colour now, juce::Colour before)
                                     { return now.getBrightness() < before.getBrightness() - 0.15f; });
    EXPECT_GT (ink, square.getWidth() * square.getHeight() / 4);
    EXPECT_LT (ink, square.getWidth() * square.getHeight());   // the globe has holes
}

TEST_F (BarFixture, HoveringTheIconTintsTheNameAndTheIconOnly)
{
    const auto before = paintComponent (bar);
    const auto square = bar.getLinkArea().getSmallestIntegerContainer();
    // A pixel counts as tinted when its blue rises by more than 30.
    const auto tinted = [] (juce::Colour now, juce::Colour was) { return (int) now.getBlue() - (int) was.getBlue() > 30; };
    const auto unchanged = [] (juce::Colour now, juce::Colour was) { return now != was; };

    window.moveMouse (iconCentre());
    EXPECT_EQ (bar.getTextColour(), juce::Colour (DrawableBar::hoverTextColour));

    const auto hovered = paintComponent (bar);
    EXPECT_GT (countDiffering (hovered, before, square, tinted), 10);
    // This strip, x 354 to 414, is where the product name is drawn.
    EXPECT_GT (countDiffering (hovered, before, { 354, 0, 60, 18 }, tinted), 10);   // the product name

    // The logo, the brand line and the version text keep their colours.
    EXPECT_EQ (countDiffering (hovered, before, { 0, 0, 350, 18 }, unchanged), 0);
    EXPECT_EQ (countDiffering (hovered, before, { 640, 0, 146, 18 }, unchanged), 0);

    // (20, 20) lies inside the bar's bounds but off the icon, so the hover ends.
    window.moveMouse ({ 20.0f, 20.0f });
    EXPECT_EQ (bar.getTextColour(), juce::Colour (DrawableBar::normalTextColour));
    // An empty area compares the whole image, so a repaint after the hover must match the first
    // paint exactly.
    EXPECT_EQ (countDiffering (paintComponent (bar), before, {}, unchanged), 0);
}

TEST_F (BarFixture, APressOnTheIconOpensTheHomePage)
{
    paintComponent (bar);

    window.pressMouse (iconCentre());
    // The wait cursor shows while the press lasts; the release restores the normal one.
    EXPECT_EQ (bar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::WaitCursor));
    EXPECT_EQ (launched, juce::StringArray ("https://quenlor.example"));
    // A launcher that reports success must produce no report.
    EXPECT_TRUE (recordedReports().isEmpty());

    window.releaseMouse (iconCentre());
    EXPECT_EQ (bar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (BarFixture, ABrowserThatDoesNotStartIsReported)
{
    browserStarts = false;
    paintComponent (bar);

    window.click (iconCentre());

    // A failed start yields exactly one report, not one for the press and another for the release.
    ASSERT_EQ (recordedReports().size(), 1);
    EXPECT_EQ (recordedReports()[0].title, "No browser");
    EXPECT_EQ (recordedReports()[0].message, "Website unreachable.");
}

TEST_F (BarFixture, AnyOtherLinkIsNeverLaunched)
{
    // With any other link, the launcher is never called, yet the same report appears.
    bar.setContent ("Nemora ", "https://elsewhere.example");
    paintComponent (bar);

    window.click (iconCentre());

    EXPECT_TRUE (launched.isEmpty());
    ASSERT_EQ (recordedReports().size(), 1);
    EXPECT_EQ (recordedReports()[0].title, "No browser");
}

TEST_F (BarFixture, APressBesideTheIconReachesWhatLiesBelow)
{
    paintComponent (bar);
    // In bar coordinates this is (191, 9), well left of the icon, so the click passes through
    // without launching anything.
    window.click ({ 200.0f, 19.0f });
    EXPECT_TRUE (launched.isEmpty());
}

//==============================================================================
/** A bar of the panel's size with the given logo, painted, next to its bare background. */
void expectBackgroundOnly (const juce::Image* logo)
{
    DrawableBar bar;
    bar.versionText = "v0.9.5";
    bar.logo = logo;
    bar.setContent ("Nemora ", quenlor::platform::makerHomePage());
    bar.setSize (786, 18);

    // Without a usable logo the bar paints nothing over its background, leaves no link area and
    // takes no mouse.
    const auto differing = countDiffering (paintComponent (bar), paintBackground(), {},
                                           [] (juce::Colour now, juce::Colour before) { return now != before; });
    EXPECT_EQ (differing, 0);
    EXPECT_TRUE (bar.getLinkArea().isEmpty());
    EXPECT_FALSE (bar.hitTest (400, 9));
}

TEST (DrawableBar, WithoutALogoOnlyTheBackground)
{
    expectBackgroundOnly (nullptr);
}

TEST (DrawableBar, AnInvalidLogoCountsAsNone)
{
    const juce::Image empty;   // no pixels, height 0
    expectBackgroundOnly (&empty);
}
} // namespace
