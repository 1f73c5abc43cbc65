// When the tooltip window shows a component's tip.

#include "common/HeadlessWindow.h"
#include "editor/widgets/ClickToggle.h"
#include "editor/widgets/myToolTipWindow.h"
#include "platform/ForegroundWindow.h"

#include <gtest/gtest.h>

#include <iostream>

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

/** The clock (the framework's millisecond counter) just before and just after something. */
struct ClockSpan
{
    juce::uint32 before = 0, after = 0;
};

/** One look of the tooltip window's timer, taken by hand: without a message loop its own
    timer never runs, so the test decides when it looks and notes the clock around it. */
ClockSpan lookUnderTheMouse (juce::TooltipWindow& tips)
{
    ClockSpan span;
    span.before = juce::Time::getMillisecondCounter();   // also brings the window's clock up to date
    ((juce::Timer&) tips).timerCallback();                // the timer is a private base
    span.after = juce::Time::getMillisecondCounter();
    return span;
}

using Place = quenlor::platform::PointerOnWindow::Place;

class TooltipFixture : public ::testing::Test
{
protected:
    bool inFront = true;

    /** Where the window system says the pointer rests on the window (nothing said: the
        framework's own view stands). */
    quenlor::platform::PointerOnWindow pointerPlace;
    HeadlessWindow window { 200, 100 };
    quenlor::ClickToggle toggle { "HQ" };
    HeadlessTips tips;

    void SetUp() override
    {
        quenlor::platform::setForegroundTest ([this] { return inFront; });
        quenlor::platform::setPointerTest ([this] (void*) { return pointerPlace; });
        juce::ModifierKeys::currentModifiers = {};
        toggle.setTooltip ("Reduce aliasing and improve tuning");
        toggle.setBounds (10, 10, 36, 14);
        window.addAndMakeVisible (toggle);
    }

    void TearDown() override
    {
        quenlor::platform::setForegroundTest (nullptr);
        quenlor::platform::setPointerTest (nullptr);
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

// The framework's component under the mouse is the one its last event found; the window system
// is asked where the pointer rests now: the host may have moved the window under a resting
// pointer, or another window may lie over it.
struct PointerCase
{
    const char* name;
    Place place;
    juce::Point<int> position;   // in the window's pixels
    bool shows;
};

void PrintTo (const PointerCase& c, std::ostream* os) { *os << c.name; }

class TooltipPointer : public TooltipFixture, public ::testing::WithParamInterface<PointerCase> {};

TEST_P (TooltipPointer, ShowsTheTipOnlyWhileThePointerRestsOnTheComponent)
{
    pointerPlace = { GetParam().place, GetParam().position.x, GetParam().position.y };
    EXPECT_EQ (tips.getTipFor (toggle).isNotEmpty(), GetParam().shows);
}

// The toggle stands at (10, 10, 36, 14) in its 200 x 100 window.
INSTANTIATE_TEST_SUITE_P (Places, TooltipPointer, ::testing::Values (
    PointerCase { "OnTheComponent", Place::onWindow, { 20, 15 }, true },
    PointerCase { "OnItsLastPixel", Place::onWindow, { 45, 23 }, true },
    PointerCase { "BesideItInTheWindow", Place::onWindow, { 100, 60 }, false },
    PointerCase { "JustRightOfIt", Place::onWindow, { 46, 15 }, false },
    PointerCase { "ElsewhereOrCovered", Place::elsewhere, { 20, 15 }, false },
    PointerCase { "NothingSaid", Place::unknown, {}, true }),
    [] (const auto& c) { return std::string (c.param.name); });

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

// The window looks under the mouse at its timer's ticks and shows a tip once the mouse has
// rested on a component for longer than its delay, 100 ms (the framework's default is 700 ms).
// The looks are taken by hand, each placed on the clock, so the test holds at any speed: a look
// that ended within 100 ms of the rest's start shows nothing, one that began more than 100 ms
// after it shows the tip, in a window of its own on the desktop.
TEST_F (TooltipFixture, ShowsTheTipOnTheDesktopSoonAfterTheMouseRests)
{
    ASSERT_FALSE (tips.isVisible());
    window.moveMouse (window.centreOf (toggle));
    const auto rest = lookUnderTheMouse (tips);   // the rest starts at this look
    EXPECT_FALSE (tips.isVisible());

    const juce::uint32 delay = 100;   // ms
    int looksWithinTheDelay = 0;

    for (;;)
    {
        const auto look = lookUnderTheMouse (tips);

        if (look.after <= rest.before + delay)
        {
            EXPECT_FALSE (tips.isVisible()) << "shown " << look.after - rest.before << " ms after the rest began";
            ++looksWithinTheDelay;
        }
        else if (look.before > rest.after + delay)
        {
            EXPECT_TRUE (tips.isVisible()) << "not shown " << look.before - rest.after << " ms after the rest began";
            break;
        }

        juce::Thread::sleep (10);
    }

    std::cout << "[   NOTE   ] " << looksWithinTheDelay << " looks fell within the delay\n";

    ASSERT_TRUE (tips.isVisible());
    EXPECT_EQ (tips.getParentComponent(), nullptr);
    ASSERT_TRUE (tips.isOnDesktop());
    EXPECT_NE (tips.getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsTemporary, 0);
}
} // namespace

namespace
{
/** Whether every pixel of `area` lies in `region`. */
bool covers (const juce::RectangleList<int>& region, juce::Rectangle<int> area)
{
    juce::RectangleList<int> rest (area);
    rest.subtract (region);
    return rest.isEmpty();
}
} // namespace

// A press anywhere takes the shown tip away at once, not at the window's next look: a menu that
// the press opens comes up without the tip beside it.
TEST_F (TooltipFixture, APressHidesTheShownTipAtOnce)
{
    tips.displayTip ({ 40, 30 }, "Set ModWheel (CC1) target");
    ASSERT_TRUE (tips.isVisible());

    window.pressMouse (window.centreOf (toggle));
    EXPECT_FALSE (tips.isVisible());
    window.releaseMouse (window.centreOf (toggle));
}

// A tip that takes the place of a shown one, in the same window, must be drawn over the
// window's whole new size: larger (more lines, wider) as well as smaller.
TEST_F (TooltipFixture, ATipThatReplacesAShownOneIsDrawnWhole)
{
    const juce::String shortTip ("Glide"),
        longTip ("The switch set the pitch tracking mode of the wave modulator. On 'off', even with zero 'Width', "
                 "there is still some modulation. To have a pure sine wave please turn ST on and set 'Width' at zero");

    const juce::Point<int> pointer (40, 30);
    tips.displayTip (pointer, shortTip);
    ASSERT_TRUE (tips.isOnDesktop());
    auto* peer = tips.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto shortSize = tips.getLocalBounds();

    for (const auto& tip : { longTip, shortTip })
    {
        takeRepaintRequests (*peer);
        tips.displayTip (pointer, tip);

        ASSERT_EQ (tips.getPeer(), peer) << "the same window shows the next tip";
        EXPECT_TRUE (covers (takeRepaintRequests (*peer), peer->getBounds().withZeroOrigin()))
            << tip.substring (0, 20) << ": window " << peer->getBounds().toString();
    }

    EXPECT_EQ (tips.getLocalBounds(), shortSize);
}
