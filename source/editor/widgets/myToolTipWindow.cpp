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
