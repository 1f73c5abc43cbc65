#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quenlor::platform
{
class ClickWatcher;
}

/** Where the computer's keys go while the editor is open: to the panel only for typing (a
    value box, the tempo field, the browser's fields and overlays), for the on-screen keyboard
    after a click on it, and for a menu while it is open. A click on anything else, inside the
    panel or outside it (in a host's own window), ends that: the focus leaves the panel, and the
    windowing hands the window system's keyboard focus back to the window that had it. The
    panel's knobs, switches and menus do not keep the keys, and no click gives them to a
    component other than the one clicked. */
class EditorKeyboardFocus : private juce::FocusChangeListener,
                            private juce::MouseListener,
                            private juce::Timer
{
public:
    /** Watches the editor's components and, when `watchOtherWindows` (a plug-in's editor inside
        a host), clicks in other windows while the panel has the keys. */
    EditorKeyboardFocus (juce::Component& editor, bool watchOtherWindows);
    ~EditorKeyboardFocus() override;

    /** A traverser for the editor: no component takes the keys unless it is clicked or asks
        for them (the framework otherwise gives them to a default one on any click). */
    static std::unique_ptr<juce::ComponentTraverser> createTraverser();

    /** How often the panel looks again at what has its keys (a menu that closed, a click in
        another window) while it has them. */
    static constexpr int lookIntervalMs = 40;

private:
    /** True for a text field, the on-screen keyboard and the browser's own components. False
        for the panel's controls (buttons, sliders, menus, labels not being edited), except
        while they are being clicked or a menu or field opened from them is up. */
    static bool keepsKeys (const juce::Component& focused);

    void globalFocusChanged (juce::Component* focused) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

    /** Passes the keys from the focused component of the panel to the nearest enclosing one that
        keeps them, or out of the panel. */
    void passKeysOn (juce::Component& focused);

    /** The panel's component that has the keys, if any. */
    juce::Component* focusedInPanel() const;

    /** Looks at the keys again: passes them on from what may not keep them, and watches other
        windows while the panel has them. */
    void review();

    juce::Component& editor;
    const bool watchOtherWindows;
    std::unique_ptr<quenlor::platform::ClickWatcher> clickWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorKeyboardFocus)
};
