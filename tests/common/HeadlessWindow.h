#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace nemora::test
{
/** A top-level window on a stand-in window-system peer, so that no display is needed: its
    children count as showing, and the mouse moves, presses and releases sent through it take
    the framework's real road (the desktop's mouse sources, hit tests, enter and exit, down,
    drag and up). Positions are in the window's own coordinates. */
class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow (int width, int height);
    ~HeadlessWindow() override;

    void moveMouse (juce::Point<float> position);
    void pressMouse (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void dragMouse (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void releaseMouse (juce::Point<float> position);

    /** Press and release at one point. */
    void click (juce::Point<float> position);

    /** The centre of a child (or deeper descendant) in the window's coordinates. */
    juce::Point<float> centreOf (const juce::Component& descendant) const;

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindow) override;

private:
    void sendMouse (juce::Point<float> position, juce::ModifierKeys buttons);

    juce::int64 eventTime = 0;
};

/** The stand-in peer of HeadlessWindow, for another component that puts itself on the
    desktop (a tooltip window) in a test without a display: return it from createNewPeer. */
juce::ComponentPeer* createHeadlessPeer (juce::Component& component, int styleFlags);

/** The area that the stand-in peer was asked to repaint since the last call (each request cut
    to the window's size at the time, as the window systems' peers do); empty for other peers. */
juce::RectangleList<int> takeRepaintRequests (juce::ComponentPeer& peer);
} // namespace nemora::test
