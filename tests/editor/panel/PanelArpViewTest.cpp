// The arpeggiator view on the panel: where it stands, the "edit" switch that opens it with its
// fade and closes it at once, the stored setting, and its colours in both schemes.

#include "PanelInWindow.h"
#include "common/PaintedImages.h"

using namespace nemora::test;

namespace
{
class PanelArpView : public PanelInWindow
{
protected:
    void openInWindow()
    {
        PanelInWindow::openInWindow();
        finishAnimations();
    }

    void TearDown() override
    {
        finishAnimations();
        PanelInWindow::TearDown();
    }

    juce::Button& editSwitch() { return dynamic_cast<juce::Button&> (*findById ("arpview")); }
    void clickEdit() { window->click (window->centreOf (editSwitch())); }
    quenlor::ArpView& view() { return panel().getArpView(); }
};
} // namespace

TEST_F (PanelArpView, StandsOverTheMiddleHiddenUntilOpened)
{
    openEditor();
    EXPECT_EQ (view().getParentComponent(), &panel());
    EXPECT_EQ (view().getBounds(), juce::Rectangle<int> (348, 146, 250, 92));
    EXPECT_FALSE (view().isVisible());
    EXPECT_FALSE (view().isShown());
    EXPECT_FALSE (editSwitch().getToggleState());
    EXPECT_FALSE (view().getSliders()[3]->isVisible()) << "Flam or Swing";

    // Its sliders are bound to the processor's parameters.
    view().getSliders()[0]->setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue ("arpmode"), 3.0f);
}

TEST_F (PanelArpView, EditOpensItWithAFadeAndClosesItAtOnce)
{
    openInWindow();

    // The fade is stepped by hand, each step checked against two seconds on the clock.
    const auto opened = timed ([this] { clickEdit(); });
    EXPECT_TRUE (editSwitch().getToggleState());
    EXPECT_TRUE (panel().isArpViewShown());
    ASSERT_TRUE (view().isVisible());
    EXPECT_EQ (view().getAlpha(), 0.0f) << "it starts transparent";
    EXPECT_EQ (panel().getIndexOfChildComponent (&view()), panel().getNumChildComponents() - 2)
        << "in front of its siblings but the XY pad, which keeps itself on top";

    stepUntilTheFadeEnds (view(), opened, 2000.0);
    EXPECT_EQ (view().getAlpha(), 1.0f);

    clickEdit();
    EXPECT_FALSE (view().isVisible()) << "closing is immediate";
    EXPECT_FALSE (panel().isArpViewShown());

    clickEdit();
    EXPECT_TRUE (view().isVisible());
    EXPECT_EQ (view().getAlpha(), 0.0f) << "it fades in again";

    closeEditor();
    EXPECT_EQ (storedSetting ("glb_arp"), 1);
}

TEST_F (PanelArpView, AStoredOpenViewOpensWithThePanel)
{
    writeSettings ({ { "glb_arp", 1 } });
    openInWindow();

    EXPECT_TRUE (editSwitch().getToggleState());
    EXPECT_TRUE (view().isShown());
    EXPECT_TRUE (view().isVisible());
    EXPECT_EQ (view().getBounds(), MainWindow::getArpViewBounds()) << "where its fade, now over, left it";

    // It opened before the LFO row was built, yet stands in front of every control it covers.
    for (auto* child : panel().getChildren())
    {
        if (child != &view() && child->isVisible() && ! child->isAlwaysOnTop() && child->getBounds().intersects (view().getBounds()))
        {
            EXPECT_GT (panel().getIndexOfChildComponent (&view()), panel().getIndexOfChildComponent (child))
                << child->getComponentID() << " " << child->getBounds().toString();
        }
    }

    // The dark scheme's defaultFill 0xff42a2ff x 0.5263158 at the view's top edge.
    const auto image = paintComponent (panel());
    EXPECT_TRUE (coloursNear (image.getPixelAt (348 + 40, 146 + 1), juce::Colour (0xff225586), 6))
        << image.getPixelAt (348 + 40, 146 + 1).toDisplayString (true);

    clickEdit();
    closeEditor();
    EXPECT_EQ (storedSetting ("glb_arp"), 0);
}

TEST_F (PanelArpView, TakesTheLightSchemeWithThePanel)
{
    writeSettings ({ { "glb_arp", 1 } });
    openInWindow();
    window->click (window->centreOf (*findById ("theme")));

    // The light scheme's defaultFill x 0.5263158: the view draws from the colours in force.
    const auto fill = quenlor::lightColourScheme().getColour (quenlor::ColourScheme::defaultFill);
    const auto expected = juce::Colour ((juce::uint8) (int) (fill.getRed() * 0.5263158f), (juce::uint8) (int) (fill.getGreen() * 0.5263158f),
                                        (juce::uint8) (int) (fill.getBlue() * 0.5263158f));
    const auto image = paintComponent (panel());
    EXPECT_TRUE (coloursNear (image.getPixelAt (348 + 40, 146 + 1), expected, 6))
        << image.getPixelAt (348 + 40, 146 + 1).toDisplayString (true) << " instead of " << expected.toDisplayString (true);
}
