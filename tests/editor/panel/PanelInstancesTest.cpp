// Two panels of two instances side by side, as a host shows them: each keeps its own scheme
// whatever the other does.

#include "../PanelFixture.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "PanelTestSupport.h"
#include "platform/FailureReporter.h"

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

/** The text colour of the tempo, arpeggiator and host-state labels, the X-target button's face
    and the tooltip window's look, as the panel's controls find them, with the scheme's own
    values to compare with. */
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

/** The whole panel painted. Its track sliders fade themselves when disabled as they are first
    drawn, so the first picture of a panel is taken twice. */
juce::Image picture (MainWindow& panel)
{
    return paintComponent (panel);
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

    picture (dark);
    const auto alone = picture (dark);
    Instance second;
    second.open();
    ASSERT_FALSE (second.panel().isDarkTheme());
    expectOwnColours (second.panel(), false, "second, opened light");
    expectOwnColours (dark, true, "after the light one opened");

    auto samePicture = [&alone] (const juce::Image& image) { return differingPixels (image, alone) == 0; };

    EXPECT_TRUE (samePicture (picture (dark))) << "the light panel's opening repainted the dark one";

    second.clickTheme();
    ASSERT_TRUE (second.panel().isDarkTheme());
    expectOwnColours (second.panel(), true, "second, switched dark");

    second.clickTheme();
    expectOwnColours (second.panel(), false, "second, switched back");
    expectOwnColours (dark, true, "after the other switched twice");
    EXPECT_TRUE (samePicture (picture (dark))) << "the other's switches repainted the dark one";

    // The first one's own switch still reaches every control, with the other open.
    first.clickTheme();
    expectOwnColours (dark, false, "first, switched light");
    expectOwnColours (second.panel(), false, "the other stays light");
    first.clickTheme();
    expectOwnColours (dark, true, "first, switched back");

    second.close();
    expectOwnColours (dark, true, "after the light one closed");
    EXPECT_TRUE (samePicture (picture (dark))) << "closing the other repainted the dark one";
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

//==============================================================================
namespace
{
juce::AlertWindow* findMessageBox()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            return box;

    return nullptr;
}
} // namespace

TEST_F (PanelFixture, TheSettingsFailureBoxDrawsInThePanelsSchemeAfterThePanelHasGone)
{
    const auto blocker = home.getHome().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where the folder should be"));
    processor->dataFolderPath = blocker.getFullPathName();

    openEditor();
    HeadlessWindow window (editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible (*editor);
    window.click (window.centreOf (*findById ("theme")));   // light
    ASSERT_FALSE (panel().isDarkTheme());
    window.removeChildComponent (editor.get());

    // The real box, not the tests' recorder.
    auto recorder = quenlor::FailureReporter::setHandler (nullptr);
    closeEditor();
    runMessageLoopUntil ([] { return findMessageBox() != nullptr; }, patienceMs);
    auto* box = findMessageBox();
    quenlor::FailureReporter::setHandler (recorder);
    ASSERT_NE (box, nullptr);

    const auto* look = dynamic_cast<quenlor::OrlithLookAndFeel_V1*> (&box->getLookAndFeel());
    ASSERT_NE (look, nullptr) << "the box draws with the program's default look";
    EXPECT_EQ (look->getColourScheme(), quenlor::lightColourScheme());
    EXPECT_EQ (box->findColour (juce::AlertWindow::backgroundColourId),
               quenlor::lightColourScheme().getColour (quenlor::ColourScheme::widgetBackground));

    box->exitModalState (0);
    runMessageLoopUntil ([] { return findMessageBox() == nullptr; }, patienceMs);
    EXPECT_EQ (findMessageBox(), nullptr);
}
