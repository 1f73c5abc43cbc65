#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quenlor
{
/** A label that acts as a button: its text turns red while the pointer is over it, and a
    left click released over it calls onClick. A right click, or a click whose mouse was
    dragged, does nothing. Never editable. */
class ClickLabel : public juce::Label
{
public:
    ClickLabel() = default;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void()> onClick;

    /** The text colour before the pointer came over the label. */
    juce::Colour savedTextColour;

    static constexpr juce::uint32 hoverTextColour = 0xffff0000;

private:
    bool isValidEvent (const juce::MouseEvent& e) const;
    bool isOver (const juce::MouseEvent& e) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickLabel)
};
} // namespace quenlor
