#include "editor/browser/ClickLabel.h"

namespace quenlor
{
bool ClickLabel::isValidEvent (const juce::MouseEvent& e) const
{
    return isEnabled() && ! e.mouseWasDraggedSinceMouseDown() && ! e.mods.isPopupMenu();
}

bool ClickLabel::isOver (const juce::MouseEvent& e) const
{
    // Local bounds, not contains(): that one also asks the window, which a label that is not
    // on the screen yet does not have.
    return getLocalBounds().contains (getLocalPoint (e.eventComponent, e.getPosition()));
}

void ClickLabel::mouseEnter (const juce::MouseEvent& e)
{
    if (! isValidEvent (e) || ! isOver (e))
        return;

    savedTextColour = findColour (textColourId);
    setColour (textColourId, juce::Colour (hoverTextColour));
}

void ClickLabel::mouseExit (const juce::MouseEvent& e)
{
    if (isValidEvent (e))
        setColour (textColourId, savedTextColour);
}

void ClickLabel::mouseUp (const juce::MouseEvent& e)
{
    if (isValidEvent (e) && isOver (e) && onClick != nullptr)
        onClick();
}
} // namespace quenlor
