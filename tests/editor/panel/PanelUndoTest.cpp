// The panel's undo holds the panel's own moves: what the host moves (automation on the audio or
// the message thread, the host's own undo) enters no undo step, and each move of the panel (a
// switch, a knob, the XY pad, a slider's double click, a pitch-tracking click with the snap
// that follows it, the snap switch) is one.

#include "HostMove.h"
#include "PanelInWindow.h"
#include "common/CaseName.h"
#include "editor/widgets/ButtonsSetN.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using namespace nemora::test;

namespace
{
/** The panel in a window with an empty undo history, and the moves of the host and of the
    panel that the tests make. */
class PanelUndoFixture : public PanelInWindow
{
public:
    void openWithEmptyHistory()
    {
        openInWindow();
        undo().clearUndoHistory();
    }

    juce::UndoManager& undo() { return processor->undoManager; }
    quenlor::PresetsToolbar& toolbar() { return panel().getPresetsToolbar(); }

    /** A host's move; then the controls follow and the tree takes the value, as its timer does. */
    void hostMove (const char* id, float value, HostThread thread)
    {
        moveAsHost (*parameters().getParameter (id), value, thread);
        dispatchPostedMessages();
        parameters().copyState();
    }

    void dragKnob (int index, juce::Point<float> step)
    {
        const auto centre = window->centreOf (*panel().getKnob (index));
        window->pressMouse (centre);
        window->dragMouse (centre + step * 0.5f);
        window->dragMouse (centre + step);
        window->releaseMouse (centre + step);
    }

    void doubleClickKnob (int index)
    {
        const auto point = window->centreOf (*panel().getKnob (index));
        window->click (point);
        window->click (point);
    }

    void dragOnThePad()
    {
        click (button ("[XY]view"));
        const auto centre = window->centreOf (panel().getXYPad());
        window->pressMouse (centre);
        window->dragMouse (centre + juce::Point<float> (20.0f, -20.0f));
        window->dragMouse (centre + juce::Point<float> (40.0f, -40.0f));
        window->releaseMouse (centre + juce::Point<float> (40.0f, -40.0f));
    }

    void clickPitchTracking (int item)
    {
        auto* set = dynamic_cast<quenlor::ButtonsSetN*> (findById ("md1"));
        ASSERT_NE (set, nullptr);
        click (set->getButton (item));
    }
};

//==============================================================================
class HostMovesBetweenPanelMoves : public PanelUndoFixture,
                                   public ::testing::WithParamInterface<HostThread>
{
};

TEST_P (HostMovesBetweenPanelMoves, OnlyThePanelsMovesComeBackOnUndo)
{
    const auto thread = GetParam();
    openWithEmptyHistory();

    // The host's moves, as in a session: arpeggiator mode, LFO, effect and its mix.
    const std::pair<const char*, float> hostValues[] = { { "arpmode", 3.0f }, { "lfowave", 0.5f }, { "fxon", 1.0f }, { "mix", 0.7f } };
    const auto expectHostValues = [&] (const char* when)
    {
        for (const auto& [id, value] : hostValues)
            EXPECT_FLOAT_EQ (parameterValue (id), value) << id << " " << when;
    };

    click (button ("arpon"));                       // panel: arpeggiator on
    hostMove ("arpmode", 3.0f, thread);
    hostMove ("lfowave", 0.5f, thread);
    dragKnob (param::hr1, { 30.0f, -30.0f });       // panel: Width up from 0.304
    hostMove ("fxon", 1.0f, thread);
    hostMove ("mix", 0.2f, thread);
    click (button ("ss1"));                         // panel: noise on
    hostMove ("mix", 0.7f, thread);                 // after the panel's last move, before any undo

    ASSERT_FLOAT_EQ (parameterValue ("arpon"), 1.0f);
    ASSERT_GT (parameterValue ("hr1"), 0.304f + 0.01f);
    ASSERT_FLOAT_EQ (parameterValue ("ss1"), 1.0f);

    // Three stored changes of 72 units each, counted in 52s.
    toolbar().timerCallback();
    EXPECT_EQ (toolbar().modsLabel.getText(), "mods 4");
    EXPECT_EQ (toolbar().compareLabel.getText(), "edited");

    click (toolbar().undoButton);
    EXPECT_FLOAT_EQ (parameterValue ("ss1"), 0.0f);
    EXPECT_GT (parameterValue ("hr1"), 0.304f + 0.01f);
    expectHostValues ("after the first undo");

    click (toolbar().undoButton);
    EXPECT_NEAR (parameterValue ("hr1"), 0.304f, 1.0e-6f);
    EXPECT_FLOAT_EQ (parameterValue ("arpon"), 1.0f);
    expectHostValues ("after the second undo");

    click (toolbar().undoButton);
    EXPECT_FLOAT_EQ (parameterValue ("arpon"), 0.0f);
    expectHostValues ("after the third undo");
    EXPECT_FALSE (undo().canUndo()) << "the host's moves made no step of their own";

    click (toolbar().redoButton);
    EXPECT_FLOAT_EQ (parameterValue ("arpon"), 1.0f);
    expectHostValues ("after a redo");
}

INSTANTIATE_TEST_SUITE_P (Threads, HostMovesBetweenPanelMoves, ::testing::Values (HostThread::message, HostThread::audio),
                          [] (const auto& testCase)
                          {
                              return std::string (testCase.param == HostThread::audio ? "OnTheAudioThread" : "OnTheMessageThread");
                          });

TEST_F (PanelUndoFixture, HostMovesAloneLeaveNothingToUndo)
{
    openWithEmptyHistory();

    for (auto thread : { HostThread::message, HostThread::audio })
    {
        hostMove ("arpon", 1.0f, thread);
        hostMove ("delay", 0.4f, thread);
        hostMove ("arpon", 0.0f, thread);   // the host's own undo of its move
    }

    EXPECT_FALSE (undo().canUndo());
    toolbar().timerCallback();
    EXPECT_EQ (toolbar().modsLabel.getText(), "mods 0");
    EXPECT_EQ (toolbar().compareLabel.getText(), "original");
}

TEST_F (PanelUndoFixture, APitchTrackingClickKeepsThePitchTheHostHasJustSet)
{
    writeSettings ({ { "glb_snp", 0 } });
    openWithEmptyHistory();

    // The host's Pitch, not yet written into the tree by its timer.
    parameters().getParameter ("qt1")->setValueNotifyingHost (0.7f);
    clickPitchTracking (0);   // "off": nothing snaps

    EXPECT_FLOAT_EQ (parameterValue ("md1"), 0.0f);
    EXPECT_NEAR (parameterValue ("qt1"), 0.7f, 1.0e-6f);

    ASSERT_TRUE (undo().undo());
    EXPECT_FLOAT_EQ (parameterValue ("md1"), 1.0f);
    EXPECT_NEAR (parameterValue ("qt1"), 0.7f, 1.0e-6f) << "the click's step holds the click's changes only";
}

//==============================================================================
/** A parameter's value before and after a move of the panel; no `after` when the geometry of
    the move decides it. */
struct Moved
{
    const char* id;
    float before;
    std::optional<float> after;
};

struct StepCase
{
    const char* name;
    int snapSetting;                                           // "glb_snp"
    std::vector<std::pair<const char*, float>> hostMovesFirst;   // after the panel opened
    std::function<void (PanelUndoFixture&)> move;
    std::vector<Moved> moved;
};

void PrintTo (const StepCase& c, std::ostream* os) { *os << c.name; }

class PanelMoveIsOneStep : public PanelUndoFixture,
                           public ::testing::WithParamInterface<StepCase>
{
};

TEST_P (PanelMoveIsOneStep, OfItsOwnAndOneUndoTakesItAllBack)
{
    const auto& c = GetParam();
    writeSettings ({ { "glb_snp", c.snapSetting } });
    openInWindow();

    for (const auto& [id, value] : c.hostMovesFirst)
        setParameter (id, value);

    undo().clearUndoHistory();

    // A move before, then the case's; the message loop runs between them, as between clicks.
    click (button ("ss1"));
    dispatchPostedMessages();
    c.move (*this);
    dispatchPostedMessages();

    for (const auto& m : c.moved)
    {
        if (m.after.has_value())
            EXPECT_NEAR (parameterValue (m.id), *m.after, 1.0e-6f) << m.id;
        else
            EXPECT_GT (std::abs (parameterValue (m.id) - m.before), 0.01f) << m.id << " moved";
    }

    ASSERT_TRUE (undo().undo());

    for (const auto& m : c.moved)
        EXPECT_NEAR (parameterValue (m.id), m.before, 1.0e-6f) << m.id << " back";

    EXPECT_FLOAT_EQ (parameterValue ("ss1"), 1.0f) << "the move before is a step of its own";

    ASSERT_TRUE (undo().undo());
    EXPECT_FLOAT_EQ (parameterValue ("ss1"), 0.0f);
    EXPECT_FALSE (undo().canUndo());
}

INSTANTIATE_TEST_SUITE_P (Moves, PanelMoveIsOneStep, ::testing::Values (
    // The pad moves X ("Width" by default) and Y ("Mod Mix") in one gesture.
    StepCase { "XYPad", 1, {}, [] (PanelUndoFixture& f) { f.dragOnThePad(); },
               { { "hr1", 0.304f, {} }, { "pl1", 0.0f, {} } } },
    // The first click of a double click moves the envelope slider to the pointer, the double
    // click sets the default (0.01 s).
    StepCase { "SliderDoubleClick", 1, { { "attack1", 1.5f } },
               [] (PanelUndoFixture& f) { f.doubleClickKnob (param::attack1); },
               { { "attack1", 1.5f, 0.01f } } },
    // "xP" snaps Pitch to the twelve ratios: 0.6 x 11 = 6.6, so 7/11; mode 2 of 0..2.
    StepCase { "PitchTrackingWithItsSnap", 1, { { "qt1", 0.6f } },
               [] (PanelUndoFixture& f) { f.clickPitchTracking (2); },
               { { "md1", 1.0f, 2.0f }, { "qt1", 0.6f, 7.0f / 11.0f } } },
    // Snap on takes Start and End to semitones: 0.507 x 72 = 36.5 and 0.61 x 72 = 43.9.
    StepCase { "SnapSwitch", 0, { { "ps1", 0.507f }, { "pe1", 0.61f } },
               [] (PanelUndoFixture& f) { f.click (*f.findById ("snap")); },
               { { "ps1", 0.507f, 37.0f / 72.0f }, { "pe1", 0.61f, 44.0f / 72.0f } } }),
    CaseName());
} // namespace
