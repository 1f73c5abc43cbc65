// The theme switch on a real panel: the whole panel in the other scheme, and back.

#include "PanelInWindow.h"
#include "common/PaintedImages.h"

using namespace nemora::test;

namespace
{
/** What a component shows of the scheme: its own colours and other properties, its
    look-and-feel and, for a label, whether its font is bold. */
struct ComponentLook
{
    juce::NamedValueSet properties;
    juce::String lookAndFeel;   // which of the panel's three, or "other"
    bool bold;

    bool operator== (const ComponentLook& other) const
    {
        return properties == other.properties && lookAndFeel == other.lookAndFeel && bold == other.bold;
    }
};

void collectLooks (const MainWindow& panel, juce::Component& c, const juce::String& path, std::map<juce::String, ComponentLook>& looks)
{
    const auto* look = &c.getLookAndFeel();
    const auto role = look == &panel.getLookV1() ? "V1" : look == &panel.getLookV2() ? "V2" : look == &panel.getLookToolbar() ? "toolbar" : "other";
    auto* label = dynamic_cast<juce::Label*> (&c);
    looks[path] = { c.getProperties(), role, label != nullptr && label->getFont().isBold() };

    for (int i = 0; i < c.getNumChildComponents(); ++i)
        collectLooks (panel, *c.getChildComponent (i), path + "/" + juce::String (i) + ":" + c.getChildComponent (i)->getComponentID(), looks);
}

class PanelSchemeSwitch : public PanelInWindow
{
protected:
    void openInWindow()
    {
        PanelInWindow::openInWindow();

        // Shown, the toolbar hides its browser with a fade; it ends at once here.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    }

    void clickTheme() { window->click (window->centreOf (*findById ("theme"))); }

    std::map<juce::String, ComponentLook> looks()
    {
        std::map<juce::String, ComponentLook> result;
        collectLooks (panel(), panel(), "panel", result);
        return result;
    }
};
} // namespace

TEST_F (PanelSchemeSwitch, TheSwitchTurnsTheWholePanelLight)
{
    openInWindow();
    ASSERT_TRUE (panel().isDarkTheme());
    const auto& arpTitleDark = panel().getArpBackground().getDarkImage();
    const auto* darkPixels = arpTitleDark.getPixelData();
    const auto* lightPixels = panel().getArpBackground().getLightImage().getPixelData();

    clickTheme();

    EXPECT_FALSE (panel().isDarkTheme());
    const auto light = quenlor::lightColourScheme();
    EXPECT_EQ (panel().getLookV2().getColourScheme(), light);
    EXPECT_EQ (panel().getLookV1().getColourScheme(), light);
    EXPECT_EQ (panel().getLookToolbar().getColourScheme(), light);

    EXPECT_EQ (&panel().getKnob (param::ps1)->getLookAndFeel(), &panel().getLookV1()) << "rotary knobs";
    EXPECT_EQ (&panel().getKnob (param::attack1)->getLookAndFeel(), &panel().getLookV2()) << "sliders stay";
    EXPECT_EQ (panel().getKnob (param::qt1)->findColour (juce::Slider::backgroundColourId), juce::Colour (0xffc65555));
    EXPECT_EQ (panel().getKnob (param::hr1)->findColour (juce::Slider::backgroundColourId), juce::Colour (0xffd1af55));
    // Mod Mix's purple lightened as the red and orange are: 0xff4113bb to 0xff8061d1.
    EXPECT_EQ (panel().getKnob (param::pl1)->findColour (juce::Slider::backgroundColourId), juce::Colour (0xff8061d1));
    EXPECT_EQ (panel().getTempoLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0x25111111));
    EXPECT_EQ (panel().getPresetsToolbar().nameButton.findColour (juce::TextButton::buttonColourId),
               light.getColour (quenlor::ColourScheme::widgetBackground));

    // The backgrounds draw their other title picture; nothing is rendered again.
    EXPECT_FALSE (panel().getArpBackground().darkTheme);
    EXPECT_FALSE (panel().getTopBackground().darkTheme);
    EXPECT_EQ (panel().getArpBackground().getDarkImage().getPixelData(), darkPixels);
    EXPECT_EQ (panel().getArpBackground().getLightImage().getPixelData(), lightPixels);

    // The light scheme's background: windowBackground 0xffddddee x 0.8333333.
    const auto image = paintComponent (panel());
    EXPECT_TRUE (coloursNear (image.getPixelAt (740, 270), juce::Colour (0xffb8b8c6), 1))
        << image.getPixelAt (740, 270).toDisplayString (true);

    closeEditor();
    EXPECT_EQ (storedSetting ("glb_col"), 0) << "the next editor opens light";
}

TEST_F (PanelSchemeSwitch, SwitchingTwiceRestoresEveryColourLookAndFont)
{
    setParameter ("fxon", 1.0f);   // the effect knobs, with their scheme colour, showing
    openInWindow();
    const auto before = looks();

    clickTheme();
    const auto switched = looks();
    EXPECT_NE (switched, before) << "one switch changes the panel";

    clickTheme();
    const auto after = looks();
    ASSERT_EQ (after.size(), before.size());

    for (const auto& [path, look] : before)
        EXPECT_TRUE (after.at (path) == look) << path;

    EXPECT_TRUE (panel().isDarkTheme());
    EXPECT_EQ (panel().getLookV2().getColourScheme(), quenlor::darkColourScheme());
    EXPECT_EQ (panel().getKnob (param::pl1)->findColour (juce::Slider::backgroundColourId), juce::Colour (0xff4113bb));
    EXPECT_TRUE (panel().getArpBackground().darkTheme);
}
