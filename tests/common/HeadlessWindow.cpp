/*
 * Gives tests a component window without any real window system. HeadlessWindow makes itself a
 * HeadlessPeer when added to the desktop. The peer keeps its own bounds as the window's geometry
 * and collects repaint requests, which takeRepaintRequests hands out and clears. The mouse helpers
 * send synthetic events through the peer's handleMouseEvent, and each event's timestamp moves on
 * 50 ms.
 */
#include "common/HeadlessWindow.h"

#include <utility>

namespace nemora::test
{
namespace
{
/** A peer that keeps its bounds and flags and draws nothing. */
class HeadlessPeer : public juce::ComponentPeer
{
public:
    // The style flags are kept by the base peer. Nothing native is created.
    HeadlessPeer (juce::Component& owner, int flags) : juce::ComponentPeer (owner, flags) {}

    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}

    // handleMovedOrResized passes the new bounds on to the component, as a real peer does after
    // the system moves it.
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        bounds = newBounds;
        handleMovedOrResized();
    }

    juce::Rectangle<int> getBounds() const override { return bounds; }
    // With no frame, the window's top-left in global space is the bounds' position, so conversion
    // is a plain offset.
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // The point is in the peer's own coordinates, hence the zero origin.
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    // Reports success, though nothing changes.
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    // Like the window systems' peers, a request is cut to the window's current size.
    void repaint (const juce::Rectangle<int>& area) override { requests.add (area.getIntersection (bounds.withZeroOrigin())); }
    // Nothing is painted: requests just build up until takeRepaintRequests collects them.
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

    // Public so takeRepaintRequests can take them. As a RectangleList it holds the region covered
    // by all requests since the last take.
    juce::RectangleList<int> requests;

private:
    juce::Rectangle<int> bounds;
};
} // namespace

HeadlessWindow::HeadlessWindow (int width, int height)
{
    // Set before addToDesktop, which creates the peer through createNewPeer, so the peer starts at
    // this size.
    setBounds (0, 0, width, height);
    setVisible (true);
    addToDesktop (0);
    // The event clock starts at the current time, and sendMouse moves it forward from there.
    eventTime = juce::Time::currentTimeMillis();
}

HeadlessWindow::~HeadlessWindow()
{
    // Removes the peer before the component goes away.
    removeFromDesktop();
}

juce::ComponentPeer* HeadlessWindow::createNewPeer (int styleFlags, void*)
{
    return createHeadlessPeer (*this, styleFlags);
}

juce::ComponentPeer* createHeadlessPeer (juce::Component& component, int styleFlags)
{
    return new HeadlessPeer (component, styleFlags);
}

juce::RectangleList<int> takeRepaintRequests (juce::ComponentPeer& peer)
{
    // A peer of any other kind yields an empty list.
    auto* headless = dynamic_cast<HeadlessPeer*> (&peer);

    if (headless == nullptr)
        return {};

    // Leaves the list empty, so each call returns only what was requested since the previous one.
    return std::exchange (headless->requests, {});
}

void HeadlessWindow::sendMouse (juce::Point<float> position, juce::ModifierKeys buttons)
{
    // Moving on before each event also keeps every timestamp later than the one before it.
    eventTime += 50;   // far enough apart that presses never make double clicks

    // Before addToDesktop, or after removal, there is no peer and the event is dropped.
    if (auto* peer = getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                eventTime);
}

void HeadlessWindow::moveMouse (juce::Point<float> position)
{
    sendMouse (position, {});
}

void HeadlessWindow::pressMouse (juce::Point<float> position, juce::ModifierKeys buttons)
{
    // A move with no buttons comes first, so the component sees the pointer arrive before the
    // press, as with a real mouse.
    sendMouse (position, {});
    sendMouse (position, buttons);
}

void HeadlessWindow::dragMouse (juce::Point<float> position, juce::ModifierKeys buttons)
{
    sendMouse (position, buttons);
}

void HeadlessWindow::releaseMouse (juce::Point<float> position)
{
    sendMouse (position, {});
}

void HeadlessWindow::click (juce::Point<float> position)
{
    pressMouse (position);
    releaseMouse (position);
}

juce::Point<float> HeadlessWindow::centreOf (const juce::Component& descendant) const
{
    // Gives the centre in this window's coordinates, which is the peer-local position sendMouse
    // passes on.
    return getLocalPoint (&descendant, descendant.getLocalBounds().getCentre()).toFloat();
}
} // namespace nemora::test
