// Two panels of two instances side by side, as a host shows them: each keeps its own scheme
// whatever the other does.

#include "../PanelFixture.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "PanelInstance.h"
#include "PanelTestSupport.h"
#include "platform/FailureReporter.h"
#include "editor/widgets/HelpWidget.h"

#include "NemoraBinaryData.h"

using namespace nemora::test;

namespace
{
using Instance = PanelInstance;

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
/** The tip of the panel's "?" button, five lines long. */
juce::String helpTip (MainWindow& panel)
{
    for (auto* child : panel.getChildren())
        if (auto* help = dynamic_cast<quenlor::HelpWidget*> (child))
            return help->getTooltip();

    return {};
}

/** The size a tip takes: its text in the panel's bold face at height 14, laid out with balanced
    lines at most 250 wide, plus 14 across and 10 down. */
juce::Rectangle<int> tipSize (const juce::String& tip)
{
    static const auto bold = juce::Typeface::createSystemTypefaceFor (NemoraBinaryData::RuvozBold_ttf,
                                                                     (size_t) NemoraBinaryData::RuvozBold_ttfSize);
    juce::AttributedString text;
    text.setJustification (juce::Justification::centredLeft);
    text.append (tip, juce::Font (bold).withHeight (14.0f));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (text, 250.0f);
    return { (int) (layout.getWidth() + 14.0f), (int) (layout.getHeight() + 10.0f) };
}

/** The panel's tooltip window painting its panel's help tip, checked against the scheme: the
    highlighted fill behind (0xff363b61 dark, 0xccc8c0ff light, read back from the translucent
    image within 2), an opaque black outline, white text, and the size of the tip in the
    panel's bold face. */
void expectOwnTooltip (MainWindow& panel, bool dark, const char* when)
{
    const auto tip = helpTip (panel);
    ASSERT_TRUE (tip.isNotEmpty());

    auto& look = panel.getTooltipWindow().getLookAndFeel();
    const auto bounds = look.getTooltipBounds (tip, {}, { 0, 0, 4000, 4000 });
    EXPECT_EQ (bounds.withZeroOrigin(), tipSize (tip)) << when;

    const auto w = bounds.getWidth(), h = bounds.getHeight();
    const auto image = paintImage (w, h, [&] (juce::Graphics& g) { look.drawTooltip (g, tip, w, h); });

    EXPECT_TRUE (coloursNear (image.getPixelAt (2, h / 2), juce::Colour (dark ? 0xff363b61 : 0xccc8c0ff), 2))
        << when << ": background " << image.getPixelAt (2, h / 2).toDisplayString (true);
    EXPECT_EQ (image.getPixelAt (0, h / 2), juce::Colour (0xff000000)) << when;
    EXPECT_GT (countPixels (image, [] (juce::Colour c) { return c == juce::Colour (0xffffffff); }), 100) << when;
}
} // namespace

TEST_F (TwoPanels, EachTooltipPaintsInItsOwnScheme)
{
    Instance second;
    second.open();
    auto& dark = first.panel();
    auto& light = second.panel();

    expectOwnTooltip (dark, true, "first, dark");
    expectOwnTooltip (light, false, "second, light");

    second.clickTheme();
    expectOwnTooltip (dark, true, "first, after the second switched dark");
    expectOwnTooltip (light, true, "second, switched dark");

    first.clickTheme();
    expectOwnTooltip (dark, false, "first, switched light");
    expectOwnTooltip (light, true, "second, after the first switched light");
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
