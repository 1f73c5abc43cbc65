#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace quenlor
{
/** The colours of one panel theme: ten colours in force and the ten base colours they were
    derived from, in named slots. Copied by value; the look-and-feels turn it into the
    framework's colour table. */
struct ColourScheme
{
    enum Slot
    {
        windowBackground = 0,
        widgetBackground,
        menuBackground,
        outline,
        defaultText,
        defaultFill,
        highlightedText,
        highlightedFill,
        menuText,
        barSliderText,
        numSlots
    };

    std::array<juce::uint32, numSlots> colours {};
    std::array<juce::uint32, numSlots> baseColours {};

    /** The colour in force in a slot; any index outside the slots reads as transparent black. */
    juce::Colour getColour (int slot) const noexcept;

    bool operator== (const ColourScheme& other) const noexcept;
    bool operator!= (const ColourScheme& other) const noexcept { return ! operator== (other); }
};

ColourScheme darkColourScheme();
ColourScheme lightColourScheme();
} // namespace quenlor
