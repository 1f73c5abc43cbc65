#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

/** One parameter's move from one value to another (normalised), as an undoable action: undo
    and redo set the parameter and tell the host. Two moves of one parameter in a row merge. */
class ParameterMove : public juce::UndoableAction
{
public:
    ParameterMove (juce::AudioProcessorParameter& parameterToMove, float valueBefore, float valueAfter);

    bool perform() override;
    bool undo() override;

    /** As many units as the framework's tree counts for one property change: the presets
        toolbar counts modifications as stored units over a divisor made for that size. */
    int getSizeInUnits() override { return sizeInUnits; }
    static constexpr int sizeInUnits = 72;

    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

private:
    void moveTo (float value);

    juce::AudioProcessorParameter& parameter;
    const float before, after;
};

/** Keeps the undo history to the panel's own moves.

    The panel moves a parameter inside a gesture (a knob's drag, a switch's or a menu's click,
    the XY pad's hold); the host's moves (automation on any thread, the host's own undo, a
    state load) come without one. Each parameter's change over its gesture is stored when the
    gesture ends. A step begins when a gesture opens while none is open, so that the XY pad's
    two parameters move in one step; the double click that resets a slider continues the step
    of its first click, which moved the slider to the pointer.

    What the panel changes in answer to a move (the pitch knobs snapped after a switch) it
    changes inside a ScopedFollowUp, which stores those changes too. A replacement of the whole
    parameter tree (a preset load, a state restore) clears the history, as the framework's
    tree did while it held the undo manager itself. */
class PanelUndo : private juce::ValueTree::Listener,
                  private juce::AsyncUpdater
{
public:
    PanelUndo (juce::AudioProcessorValueTreeState& tree, juce::UndoManager& undoManagerToUse);
    ~PanelUndo() override;

    /** While one exists, every parameter change made on the message thread is the panel's:
        it joins the step of the gesture that has just ended, or else a step of its own. */
    class ScopedFollowUp
    {
    public:
        explicit ScopedFollowUp (PanelUndo& owner);
        ~ScopedFollowUp();

    private:
        PanelUndo& panelUndo;

        JUCE_DECLARE_NON_COPYABLE (ScopedFollowUp)
    };

private:
    struct Watch;

    void gestureChanged (Watch& watch, bool starting);
    bool continuesDoubleClick (const Watch& watch) const;
    void valueChanged (Watch& watch);
    void store (Watch& watch, float before, float after);

    void handleAsyncUpdate() override;
    void valueTreeRedirected (juce::ValueTree&) override;

    juce::AudioProcessorValueTreeState& parameterTree;
    juce::UndoManager& undoManager;
    std::vector<std::unique_ptr<Watch>> watches;

    // Message thread only.
    int openGestures = 0;
    int followUps = 0;
    bool storing = false;

    /** A gesture ended, and control has not yet gone back to the message loop. */
    bool gestureJustEnded = false;

    /** Of the gesture in progress, and of the last one that ended: its one parameter (null
        when it moved several), and the time of the mouse press it began in (none when it began
        without a mouse button held). */
    juce::AudioProcessorParameter* gestureParameter = nullptr;
    juce::AudioProcessorParameter* lastGestureParameter = nullptr;
    std::optional<juce::Time> gesturePress, lastGesturePress;

    JUCE_DECLARE_NON_COPYABLE (PanelUndo)
};
