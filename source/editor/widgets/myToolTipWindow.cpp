#include "editor/widgets/myToolTipWindow.h"

#include "platform/ForegroundWindow.h"

myToolTipWindow::myToolTipWindow() : juce::TooltipWindow (nullptr, delayMs)
{
}

juce::String myToolTipWindow::getTipFor (juce::Component& component)
{
    if (! tooltipsEnabled)
        return {};

    if (panel != nullptr && &component != panel && ! panel->isParentOf (&component))
        return {};

    if (! quenlor::platform::isThisProcessInFront())
        return {};

    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};

    if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
        if (! component.isCurrentlyBlockedByAnotherModalComponent())
            return client->getTooltip();

    return {};
}

// The framework repaints a resized window before its desktop window has taken the new size, so
// only the old size was drawn: a longer tip that took the place of a shown one came out cut
// off, with whatever lay behind it in the rest of the window. By now the desktop window has
// the new size.
void myToolTipWindow::resized()
{
    repaint();
}
