#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's tooltip window: a desktop-level tooltip window that shows a component's own
    tip after 100 ms, only while tips are enabled, one of this process's windows is in front
    (or none is), no mouse button is down and the pointer rests on the component in a window
    that the window system shows there. */
class myToolTipWindow : public juce::TooltipWindow
{
public:
    myToolTipWindow();

    juce::String getTipFor (juce::Component&) override;

    /** Hides the tip at once. */
    void mouseDown (const juce::MouseEvent&) override;

    /** Keep the tip on its screen. */
    void moved() override;

    /** Repaints the whole window at its new size and keeps it on its screen. */
    void resized() override;

    static constexpr int delayMs = 100;

    /** False: no tooltip is ever shown. */
    bool tooltipsEnabled = true;

    /** When set, only the tips of this component and its children are shown: each panel has
        its own window in its own look, and a host may show several panels. */
    juce::Component* panel = nullptr;

private:
    juce::String findTip (juce::Component&) const;
    static bool isPointerOn (juce::Component&);
    void keepOnItsScreen();

    /** The tip last found under the mouse: the one the framework shows. */
    juce::String tipFound;
    bool placing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (myToolTipWindow)
};
