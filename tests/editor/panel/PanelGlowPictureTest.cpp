// The whole panel, in both colour schemes, looks pixel for pixel as it did while every toggle
// carried the framework's own glow effect: when a toggle's glow is blurred anew, and when it is
// drawn from the kept blur.

#include "../PanelFixture.h"
#include "common/PaintedImages.h"
#include "editor/widgets/ClickToggle.h"

#include <functional>
#include <vector>

using namespace nemora::test;

namespace
{
void collectToggles (juce::Component& parent, std::vector<quenlor::ClickToggle*>& toggles)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* toggle = dynamic_cast<quenlor::ClickToggle*> (child))
            toggles.push_back (toggle);

        collectToggles (*child, toggles);
    }
}

class PanelGlowPicture : public PanelFixture, public ::testing::WithParamInterface<int> {};
} // namespace

TEST_P (PanelGlowPicture, MatchesThePanelWithTheFrameworksGlow)
{
    writeSettings ({ { "glb_col", GetParam() } });
    openEditor();

    std::vector<quenlor::ClickToggle*> toggles;
    collectToggles (panel(), toggles);
    ASSERT_GE (toggles.size(), 10u);

    // The panel's very first paint differs in places from every later one, whatever the glow:
    // the pictures compared are later ones.
    paintComponent (panel());

    // Half of them change state, so that both states are drawn and half the glows are blurred anew.
    for (size_t i = 0; i < toggles.size(); i += 2)
        toggles[i]->setToggleState (! toggles[i]->getToggleState(), juce::dontSendNotification);

    const auto blurredAnew = paintComponent (panel());
    const auto fromKeptGlows = paintComponent (panel());

    // Each toggle that was painted blurred its picture at most once per state it was painted in.
    int blurred = 0;

    for (size_t i = 0; i < toggles.size(); ++i)
    {
        EXPECT_LE (toggles[i]->getGlow().getBlurCount(), i % 2 == 0 ? 2 : 1) << toggles[i]->getButtonText();
        blurred += toggles[i]->getGlow().getBlurCount();
    }

    EXPECT_GE (blurred, 10);

    juce::GlowEffect frameworkGlow;
    frameworkGlow.setGlowProperties (quenlor::ClickToggle::glowRadius, juce::Colour (quenlor::ClickToggle::glowColour), {});

    for (auto* toggle : toggles)
        toggle->setComponentEffect (&frameworkGlow);

    const auto withFrameworkGlow = paintComponent (panel());

    EXPECT_EQ (differingPixels (blurredAnew, withFrameworkGlow), 0);
    EXPECT_EQ (differingPixels (fromKeptGlows, withFrameworkGlow), 0);

    closeEditor();   // before the framework glow goes
}

INSTANTIATE_TEST_SUITE_P (Schemes, PanelGlowPicture, ::testing::Values (0, 1),
                          [] (const ::testing::TestParamInfo<int>& scheme) { return scheme.param == 0 ? std::string ("Dark") : std::string ("Light"); });
