// When the tooltip window shows a component's tip.

#include "common/HeadlessWindow.h"
#include "editor/widgets/ClickToggle.h"
#include "editor/widgets/myToolTipWindow.h"
#include "platform/ForegroundWindow.h"

#include <gtest/gtest.h>

using namespace nemora::test;

namespace
{
class TooltipFixture : public ::testing::Test
{
protected:
    bool inFront = true;
    HeadlessWindow window { 200, 100 };
    quenlor::ClickToggle toggle { "HQ" };
    myToolTipWindow tips;

    void SetUp() override
    {
        quenlor::platform::setForegroundTest ([this] { return inFront; });
        juce::ModifierKeys::currentModifiers = {};
        toggle.setTooltip ("Reduce aliasing and improve tuning");
        toggle.setBounds (10, 10, 36, 14);
        window.addAndMakeVisible (toggle);
    }

    void TearDown() override
    {
        quenlor::platform::setForegroundTest (nullptr);
        juce::ModifierKeys::currentModifiers = {};
    }
};

TEST_F (TooltipFixture, ShowsTheComponentsOwnTip)
{
    EXPECT_TRUE (tips.tooltipsEnabled);
    EXPECT_EQ (tips.getTipFor (toggle), "Reduce aliasing and improve tuning");
}

TEST_F (TooltipFixture, ShowsNothingWhenSwitchedOff)
{
    tips.tooltipsEnabled = false;
    EXPECT_TRUE (tips.getTipFor (toggle).isEmpty());
}

TEST_F (TooltipFixture, ShowsNothingWhileAnotherProcessIsInFront)
{
    inFront = false;
    EXPECT_TRUE (tips.getTipFor (toggle).isEmpty());

    inFront = true;
    EXPECT_FALSE (tips.getTipFor (toggle).isEmpty());
}

TEST_F (TooltipFixture, ShowsNothingWhileAMouseButtonIsDown)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (tips.getTipFor (toggle).isEmpty());

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    EXPECT_FALSE (tips.getTipFor (toggle).isEmpty());
}

TEST_F (TooltipFixture, ShowsNothingBehindAModalComponent)
{
    HeadlessWindow dialog (100, 50);
    dialog.enterModalState (false);

    EXPECT_TRUE (toggle.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_TRUE (tips.getTipFor (toggle).isEmpty());

    dialog.exitModalState (0);
    EXPECT_FALSE (tips.getTipFor (toggle).isEmpty());
}

TEST_F (TooltipFixture, DoesNotSearchTheParentsForATip)
{
    juce::Component inner;
    inner.setBounds (0, 0, 10, 10);
    toggle.addAndMakeVisible (inner);

    EXPECT_TRUE (tips.getTipFor (inner).isEmpty());
    EXPECT_TRUE (tips.getTipFor (window).isEmpty());
}

TEST (myToolTipWindow, IsADesktopWindowOfItsOwn)
{
    myToolTipWindow tips;
    EXPECT_EQ (tips.getParentComponent(), nullptr);
}
} // namespace
