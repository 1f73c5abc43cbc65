// The panel's timer is the one clock of its live parts: the XY pad and the keyboard tick on
// every second of its 20 ms ticks, the preset toolbar on every third, and none of them wakes
// the message thread on a timer of its own.

#include "../RepaintCounter.h"
#include "PanelInWindow.h"

#include <type_traits>

using namespace nemora::test;

namespace
{
/** Whether a component's own timer runs. The panel's components keep their timer base
    private; a C-style cast is the conversion C++ allows to it. */
template <typename Owner>
bool runsTimer (const Owner& owner)
{
    static_assert (std::is_base_of_v<juce::Timer, Owner>);
    return ((const juce::Timer&) owner).isTimerRunning();
}

class PanelClock : public PanelInWindow
{
protected:
    void SetUp() override { openInWindow(); }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            panel().timerCallback();
    }
};

TEST_F (PanelClock, OnlyThePanelRunsATimer)
{
    EXPECT_TRUE (runsTimer (panel()));
    EXPECT_FALSE (runsTimer (panel().getXYPad()));
    EXPECT_FALSE (runsTimer (panel().getPresetsToolbar()));
    EXPECT_FALSE (runsTimer<juce::MidiKeyboardComponent> (panel().getKeyboard()));
}

TEST_F (PanelClock, ThePadFollowsAtEverySecondTick)
{
    click (button ("[XY]view"));
    const auto& pad = panel().getXYPad();
    ASSERT_TRUE (pad.isShowing());
    ticks (2);

    setParameter ("pl1", 0.8f);   // the pad's Y
    const auto followed = 1.0f - parameters().getParameter ("pl1")->getValue();
    ticks (1);
    EXPECT_NE (pad.getNormY(), followed) << "40 ms have not passed";
    ticks (1);
    EXPECT_FLOAT_EQ (pad.getNormY(), followed);
}

TEST_F (PanelClock, TheKeyboardShowsAnOutsideNoteAtEverySecondTick)
{
    auto& keyboard = const_cast<CustomMidiKeys&> (panel().getKeyboard());
    ticks (2);
    auto& counter = countRepaints (keyboard);

    processor->keyboardState.noteOn (1, 60, 1.0f);   // as MIDI input plays it
    ticks (1);
    EXPECT_EQ (counter.requests, 0);
    ticks (1);
    EXPECT_GT (counter.requests, 0);

    processor->keyboardState.noteOff (1, 60, 0.0f);
}

TEST_F (PanelClock, TheToolbarCountsAtEveryThirdTick)
{
    auto& toolbar = panel().getPresetsToolbar();
    ticks (3);
    ASSERT_EQ (toolbar.compareLabel.getText(), "original");

    // An undoable change of the sound, as a knob makes it.
    parameters().state.setProperty ("marker", 1, &processor->undoManager);
    ticks (2);
    EXPECT_EQ (toolbar.compareLabel.getText(), "original") << "60 ms have not passed";
    ticks (1);
    EXPECT_EQ (toolbar.compareLabel.getText(), "edited");
}
} // namespace
