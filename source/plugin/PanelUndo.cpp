#include "plugin/PanelUndo.h"

ParameterMove::ParameterMove (juce::AudioProcessorParameter& parameterToMove, float valueBefore, float valueAfter)
    : parameter (parameterToMove), before (valueBefore), after (valueAfter)
{
}

bool ParameterMove::perform()
{
    moveTo (after);
    return true;
}

bool ParameterMove::undo()
{
    moveTo (before);
    return true;
}

void ParameterMove::moveTo (float value)
{
    // When the move is stored the parameter stands there already.
    if (parameter.getValue() != value)
        parameter.setValueNotifyingHost (value);
}

juce::UndoableAction* ParameterMove::createCoalescedAction (juce::UndoableAction* next)
{
    if (auto* move = dynamic_cast<ParameterMove*> (next))
        if (&move->parameter == &parameter)
            return new ParameterMove (parameter, before, move->after);

    return nullptr;
}

//==============================================================================
/** Hears one parameter's gestures and changes. */
struct PanelUndo::Watch : private juce::AudioProcessorParameter::Listener
{
    Watch (PanelUndo& ownerToTell, juce::AudioProcessorParameter& parameterToWatch)
        : owner (ownerToTell), parameter (parameterToWatch)
    {
        parameter.addListener (this);
    }

    ~Watch() override { parameter.removeListener (this); }

    PanelUndo& owner;
    juce::AudioProcessorParameter& parameter;

    int openGestures = 0;
    float valueAtGestureStart = 0.0f;

    /** The value as the panel's follow-up last saw it. */
    float followUpValue = 0.0f;

private:
    // Also called on the audio thread, for the host's automation: the owner looks no further
    // there than at which thread it is on.
    void parameterValueChanged (int, float) override { owner.valueChanged (*this); }
    void parameterGestureChanged (int, bool starting) override { owner.gestureChanged (*this, starting); }
};

//==============================================================================
PanelUndo::PanelUndo (juce::AudioProcessorValueTreeState& tree, juce::UndoManager& undoManagerToUse)
    : parameterTree (tree), undoManager (undoManagerToUse)
{
    for (auto* parameter : tree.processor.getParameters())
        watches.push_back (std::make_unique<Watch> (*this, *parameter));

    parameterTree.state.addListener (this);
}

PanelUndo::~PanelUndo()
{
    parameterTree.state.removeListener (this);
    cancelPendingUpdate();
}

void PanelUndo::gestureChanged (Watch& watch, bool starting)
{
    // The panel lives on the message thread; its own undo and redo are no new moves.
    if (! juce::MessageManager::existsAndIsCurrentThread() || undoManager.isPerformingUndoRedo())
        return;

    if (starting)
    {
        if (openGestures++ == 0)
        {
            if (! continuesDoubleClick (watch))
                undoManager.beginNewTransaction();

            const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
            gestureParameter = &watch.parameter;
            gesturePress = mouse.isDragging() ? std::optional<juce::Time> (mouse.getLastMouseDownTime()) : std::nullopt;
        }
        else if (gestureParameter != &watch.parameter)
        {
            gestureParameter = nullptr;
        }

        if (watch.openGestures++ == 0)
            watch.valueAtGestureStart = watch.parameter.getValue();

        return;
    }

    // An end whose beginning was not heard here.
    if (watch.openGestures == 0)
        return;

    --openGestures;

    if (--watch.openGestures == 0)
        store (watch, watch.valueAtGestureStart, watch.parameter.getValue());

    if (openGestures == 0)
    {
        lastGestureParameter = gestureParameter;
        lastGesturePress = gesturePress;
        gestureJustEnded = true;
        triggerAsyncUpdate();
    }
}

/** A gesture on the parameter of the last one, while the mouse is in a double click whose
    presses began that one and this one. */
bool PanelUndo::continuesDoubleClick (const Watch& watch) const
{
    if (lastGestureParameter != &watch.parameter || ! lastGesturePress.has_value())
        return false;

    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto betweenPresses = mouse.getLastMouseDownTime() - *lastGesturePress;

    return mouse.getNumberOfMultipleClicks() >= 2
        && betweenPresses.inMilliseconds() < juce::MouseEvent::getDoubleClickTimeout();
}

void PanelUndo::valueChanged (Watch& watch)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Outside a follow-up only gestures count; a parameter under a gesture is stored when the
    // gesture ends.
    if (followUps == 0 || storing || watch.openGestures > 0 || undoManager.isPerformingUndoRedo())
        return;

    const auto before = watch.followUpValue;
    watch.followUpValue = watch.parameter.getValue();
    store (watch, before, watch.followUpValue);
}

void PanelUndo::store (Watch& watch, float before, float after)
{
    if (before == after)
        return;

    // The move's perform finds the parameter in place already and sets nothing.
    const juce::ScopedValueSetter<bool> storingNow (storing, true);
    undoManager.perform (new ParameterMove (watch.parameter, before, after));
}

void PanelUndo::handleAsyncUpdate()
{
    gestureJustEnded = false;
}

void PanelUndo::valueTreeRedirected (juce::ValueTree&)
{
    undoManager.clearUndoHistory();
    lastGestureParameter = nullptr;
}

//==============================================================================
PanelUndo::ScopedFollowUp::ScopedFollowUp (PanelUndo& owner) : panelUndo (owner)
{
    if (panelUndo.followUps++ > 0)
        return;

    if (! panelUndo.gestureJustEnded)
        panelUndo.undoManager.beginNewTransaction();

    for (auto& watch : panelUndo.watches)
        watch->followUpValue = watch->parameter.getValue();
}

PanelUndo::ScopedFollowUp::~ScopedFollowUp()
{
    --panelUndo.followUps;
}
