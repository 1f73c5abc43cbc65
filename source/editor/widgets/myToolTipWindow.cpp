#include "editor/widgets/myToolTipWindow.h"

#include "platform/ForegroundWindow.h"

#include <cmath>

myToolTipWindow::myToolTipWindow() : juce::TooltipWindow (nullptr, delayMs)
{
}

juce::String myToolTipWindow::getTipFor (juce::Component& component)
{
    tipFound = findTip (component);
    return tipFound;
}

juce::String myToolTipWindow::findTip (juce::Component& component) const
{
    if (! tooltipsEnabled)
        return {};

    if (panel != nullptr && &component != panel && ! panel->isParentOf (&component))
        return {};

    if (! quenlor::platform::isThisProcessInFront())
        return {};

    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};

    if (! isPointerOn (component))
        return {};

    if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
        if (! component.isCurrentlyBlockedByAnotherModalComponent())
            return client->getTooltip();

    return {};
}

// The framework learns where the pointer is only from the events of its own windows: when the
// host moves the panel's window under a resting pointer, or another window comes over it, it
// still takes the control that was there for the one under the pointer. The window system is
// asked where the pointer rests now.
bool myToolTipWindow::isPointerOn (juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return true;

    const auto pointer = quenlor::platform::findPointerOn (peer->getNativeHandle());

    if (pointer.place == quenlor::platform::PointerOnWindow::Place::unknown)
        return true;

    if (pointer.place == quenlor::platform::PointerOnWindow::Place::elsewhere)
        return false;

    // The window's pixels in its component's units, as the framework converts its own events.
    auto& windowComponent = peer->getComponent();
    const auto scale = peer->getPlatformScaleFactor() * (double) windowComponent.getDesktopScaleFactor();
    const auto local = juce::Point<double> ((double) pointer.x, (double) pointer.y) / scale;
    return windowComponent.getComponentAt (local.toFloat()) == &component;
}

// A click hides the tip at once: the menu that the click may open comes up without the tip
// over it or behind it (the framework would take it away only at its next look, a moment
// later).
void myToolTipWindow::mouseDown (const juce::MouseEvent&)
{
    hideTip();
}

void myToolTipWindow::moved()
{
    keepOnItsScreen();
}

// The framework repaints a resized window before its desktop window has taken the new size, so
// only the old size was drawn: a longer tip that took the place of a shown one came out cut
// off, with whatever lay behind it in the rest of the window. By now the desktop window has
// the new size.
void myToolTipWindow::resized()
{
    repaint();
    keepOnItsScreen();
}

// The tip's units follow the scale of the panel under the mouse, but the framework places it
// against its screen's area in desktop units: at any other panel scale than 1 the tip took the
// screen for larger or smaller than it is, and above 1 it opened towards the screen's right or
// lower edge and ran off it. The tip is placed again by the same look-and-feel against the
// screen's area in the tip's own units.
void myToolTipWindow::keepOnItsScreen()
{
    if (placing || getParentComponent() != nullptr || tipFound.isEmpty())
        return;

    auto& desktop = juce::Desktop::getInstance();
    const auto toTipUnits = desktop.getGlobalScaleFactor() / getDesktopScaleFactor();

    if (juce::approximatelyEqual (toTipUnits, 1.0f))
        return;

    const auto pointer = desktop.getMainMouseSource().getScreenPosition();
    const auto* screen = desktop.getDisplays().getDisplayForPoint (pointer.roundToInt());

    if (screen == nullptr)
        return;

    // The whole pixels of the screen, in the tip's units.
    const auto area = screen->userArea.toFloat() * toTipUnits;
    const auto inside = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()), (int) std::ceil (area.getY()),
                                                                  (int) std::floor (area.getRight()), (int) std::floor (area.getBottom()));
    const auto placed = getLookAndFeel().getTooltipBounds (tipFound, (pointer * toTipUnits).roundToInt(), inside);

    // Another size: not the tip found last (one shown by hand); it is left where it was put.
    if (placed.getWidth() != getWidth() || placed.getHeight() != getHeight() || placed == getBounds())
        return;

    const juce::ScopedValueSetter<bool> once (placing, true);
    setBounds (placed);
}
