// When the tooltip window shows a component's tip.

#include "common/HeadlessWindow.h"
#include "editor/widgets/ClickToggle.h"
#include "editor/widgets/myToolTipWindow.h"
#include "platform/ForegroundWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace juce
{
// JUCE's own step of the message loop (the modal loops that would run it are switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using namespace nemora::test;

namespace
{
/** The program's tooltip window, put on the desktop through a stand-in for the window
    system's peer, so that it can show a tip in a test without a display. */
class HeadlessTips : public myToolTipWindow
{
protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return createHeadlessPeer (*this, styleFlags); }
};

/** Runs the message loop (the tooltip window's timer among it) until `done` or `limitMs` has
    passed; returns the milliseconds it ran. */
double runMessageLoopUntil (const std::function<bool()>& done, double limitMs)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    while (! done() && juce::Time::getMillisecondCounterHiRes() - start < limitMs)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    return juce::Time::getMillisecondCounterHiRes() - start;
}

class TooltipFixture : public ::testing::Test
{
protected:
    bool inFront = true;
    HeadlessWindow window { 200, 100 };
    quenlor::ClickToggle toggle { "HQ" };
    HeadlessTips tips;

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

// The framework looks under the mouse every 123 ms and shows a tip once the mouse has rested
// on a component for the window's delay: with 100 ms the tip shows at the second look, long
// before the framework's default of 700 ms. It shows in a window of its own on the desktop.
TEST_F (TooltipFixture, ShowsTheTipOnTheDesktopSoonAfterTheMouseRests)
{
    ASSERT_FALSE (tips.isVisible());
    window.moveMouse (window.centreOf (toggle));

    const auto waited = runMessageLoopUntil ([this] { return tips.isVisible(); }, 3000.0);

    ASSERT_TRUE (tips.isVisible());
    EXPECT_LT (waited, 700.0);
    EXPECT_EQ (tips.getParentComponent(), nullptr);
    ASSERT_TRUE (tips.isOnDesktop());
    EXPECT_NE (tips.getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsTemporary, 0);
}
} // namespace
