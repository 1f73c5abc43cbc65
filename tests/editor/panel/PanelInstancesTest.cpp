// Two panels of two instances side by side, as a host shows them: each keeps its own scheme
// whatever the other does.

#include "../PanelFixture.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"

using namespace nemora::test;

namespace
{
/** A second instance beside the fixture's: its own processor and editor in its own window. */
struct Instance
{
    std::unique_ptr<RarorAvezaAudioProcessor> processor = std::make_unique<RarorAvezaAudioProcessor>();
    std::unique_ptr<RarorAvezaAudioProcessorEditor> editor;
    std::unique_ptr<HeadlessWindow> window;

    void open()
    {
        editor.reset (dynamic_cast<RarorAvezaAudioProcessorEditor*> (processor->createEditor()));
        window = std::make_unique<HeadlessWindow> (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    }

    void close()
    {
        if (window != nullptr && editor != nullptr)
            window->removeChildComponent (editor.get());

        editor.reset();
        window.reset();
    }

    ~Instance() { close(); }

    MainWindow& panel() { return *editor->getMainWindow(); }

    void clickTheme() { window->click (window->centreOf (*panel().findChildWithID ("theme"))); }
};

/** The colours the issue saw go wrong on the first panel, as that panel's controls find them,
    with the scheme's own values to compare with. */
void expectOwnColours (MainWindow& panel, bool dark, const char* when)
{
    const auto scheme = dark ? quenlor::darkColourScheme() : quenlor::lightColourScheme();
    const auto text = scheme.getColour (quenlor::ColourScheme::defaultText);
    const auto buttons = scheme.getColour (quenlor::ColourScheme::widgetBackground);

    for (auto* label : { &panel.getTempoLabel(), &panel.getArpStatusLabel(), &panel.getHostStateLabel() })
        EXPECT_EQ (label->findColour (juce::Label::textColourId), text) << when << ": " << label->getText();

    EXPECT_EQ (panel.getXTargetButton().findColour (juce::TextButton::buttonColourId), buttons) << when;
    EXPECT_EQ (&panel.getTooltipWindow().getLookAndFeel(), &panel.getLookV2()) << when;
    EXPECT_EQ (panel.getLookV2().getColourScheme(), scheme) << when;
}

/** The controls the issue saw restyled, each painted on its own: the three labels of the
    arpeggiator strip, the X-target button, a switch and a knob. */
std::vector<juce::Image> pictures (MainWindow& panel)
{
    std::vector<juce::Image> images;

    for (juce::Component* c : { static_cast<juce::Component*> (&panel.getTempoLabel()), static_cast<juce::Component*> (&panel.getArpStatusLabel()),
                                static_cast<juce::Component*> (&panel.getHostStateLabel()), panel.findChildWithID ("[XY]view"),
                                panel.findChildWithID ("arpview"), static_cast<juce::Component*> (panel.getKnob (param::qt1)) })
    {
        images.push_back (paintComponent (*c));
    }

    // The panel's own colours behind them.
    images.push_back (paintComponent (panel).getClippedImage ({ 700, 250, 90, 40 }));
    return images;
}

class TwoPanels : public PanelFixture
{
protected:
    void SetUp() override
    {
        writeSettings ({ { "glb_col", 1 } });
        first.open();
        writeSettings ({ { "glb_col", 0 } });
    }

    Instance first;
};
} // namespace

TEST_F (TwoPanels, EachKeepsItsOwnSchemeWhileTheOtherOpensSwitchesAndCloses)
{
    auto& dark = first.panel();
    ASSERT_TRUE (dark.isDarkTheme());
    expectOwnColours (dark, true, "alone");

    const auto alone = pictures (dark);
    Instance second;
    second.open();
    ASSERT_FALSE (second.panel().isDarkTheme());
    expectOwnColours (second.panel(), false, "second, opened light");
    expectOwnColours (dark, true, "after the light one opened");

    auto samePicture = [&alone] (const std::vector<juce::Image>& images)
    {
        for (size_t k = 0; k < alone.size(); ++k)
            for (int y = 0; y < alone[k].getHeight(); ++y)
                for (int x = 0; x < alone[k].getWidth(); ++x)
                    if (images[k].getPixelAt (x, y) != alone[k].getPixelAt (x, y))
                        return false;

        return true;
    };

    EXPECT_TRUE (samePicture (pictures (dark))) << "the light panel's opening repainted the dark one";

    second.clickTheme();
    ASSERT_TRUE (second.panel().isDarkTheme());
    expectOwnColours (second.panel(), true, "second, switched dark");

    second.clickTheme();
    expectOwnColours (second.panel(), false, "second, switched back");
    expectOwnColours (dark, true, "after the other switched twice");
    EXPECT_TRUE (samePicture (pictures (dark))) << "the other's switches repainted the dark one";

    // The first one's own switch still reaches every control, with the other open.
    first.clickTheme();
    expectOwnColours (dark, false, "first, switched light");
    expectOwnColours (second.panel(), false, "the other stays light");
    first.clickTheme();
    expectOwnColours (dark, true, "first, switched back");

    second.close();
    expectOwnColours (dark, true, "after the light one closed");
    EXPECT_TRUE (samePicture (pictures (dark))) << "closing the other repainted the dark one";
}

TEST_F (TwoPanels, TheLightOneKeepsItsSchemeWhenTheDarkOneCloses)
{
    Instance second;
    second.open();
    first.close();

    expectOwnColours (second.panel(), false, "after the dark one closed");
}

TEST_F (TwoPanels, MenusAndTooltipsDrawWithTheirOwnPanelsLook)
{
    Instance second;
    second.open();

    // The X-target menu opens inside its panel, in that panel's look.
    auto& panel = first.panel();
    const auto before = panel.getNumChildComponents();
    first.window->click (first.window->centreOf (panel.getXTargetButton()));
    ASSERT_EQ (panel.getNumChildComponents(), before + 1) << "the menu opens inside the panel";
    auto* menu = panel.getChildComponent (before);
    EXPECT_EQ (&menu->getLookAndFeel(), &panel.getLookV2());
    juce::PopupMenu::dismissAllActiveMenus();

    // A tooltip window shows only its own panel's tips.
    auto& knob = *second.panel().getKnob (param::oscfix);
    ASSERT_TRUE (knob.getTooltip().isNotEmpty());
    EXPECT_TRUE (panel.getTooltipWindow().getTipFor (knob).isEmpty());
    EXPECT_EQ (panel.getTooltipWindow().getTipFor (*panel.getKnob (param::oscfix)), knob.getTooltip())
        << "its own panel's tip (with this process in front)";
}
