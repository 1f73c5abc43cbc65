#include "editor/lookandfeel/ColourScheme.h"

namespace quenlor
{
juce::Colour ColourScheme::getColour (int slot) const noexcept
{
    if (slot < 0 || slot >= numSlots)
        return juce::Colour (0x00000000u);

    return juce::Colour (colours[(size_t) slot]);
}

bool ColourScheme::operator== (const ColourScheme& other) const noexcept
{
    return colours == other.colours && baseColours == other.baseColours;
}

ColourScheme darkColourScheme()
{
    ColourScheme scheme;
    scheme.baseColours = { 0xff323232, 0x55111100, 0xff323e44, 0xff111111, 0xffcccccc,
                           0xff42a2ff, 0xffffffff, 0xff363b61, 0xffffffff, 0xffcccbab };
    scheme.colours = scheme.baseColours;
    return scheme;
}

ColourScheme lightColourScheme()
{
    // The colours in force are the base colours at half their HSB saturation. They are
    // written out rather than computed because the framework's HSB round trip lands one
    // step off in the default-fill slot (0xffc3c3ee instead of 0xffc4c4ee).
    ColourScheme scheme;
    scheme.baseColours = { 0xffccccee, 0xaaccccff, 0xff2c414c, 0xff222222, 0xff000000,
                           0xff9999ee, 0xffffffff, 0xcc9080ff, 0xffffffff, 0xff000000 };
    scheme.colours     = { 0xffddddee, 0xaae6e6ff, 0xff3c464c, 0xff222222, 0xff000000,
                           0xffc4c4ee, 0xffffffff, 0xccc8c0ff, 0xffffffff, 0xff000000 };
    return scheme;
}
} // namespace quenlor
