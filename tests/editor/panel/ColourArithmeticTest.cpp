// The panel's colour arithmetic: c x f and lighten(c, f), on the colours the panel uses.

#include "editor/panel/ColourArithmetic.h"

#include <gtest/gtest.h>

namespace
{
struct ArithmeticCase
{
    juce::uint32 colour;
    float factor;
    juce::uint32 scaled, lightened;
};
} // namespace

TEST (ColourArithmetic, ScalesAndLightensEachChannelKeepingAlpha)
{
    const ArithmeticCase cases[] = {
        // The dark background 0xff323232 x 0.714 = 0xff232323; lightened: 255 - 205 x 0.714 = 108.6.
        { 0xff323232, 0.71428573f, 0xff232323, 0xff6c6c6c },
        // The arpeggiator view's shade of defaultFill.
        { 0xff42a2ff, 0.5263158f, 0xff225586, 0xff9bceff },
        // In single precision 204 x 0.6666667 comes out as 136 exactly.
        { 0xff3300bb, 0.6666667f, 0xff22007c, 0xff7755d1 },
        // The light "Mod Mix" purple: 0xff3300bb at saturation 0.9, lightened.
        { 0xff4113bb, 0.6666667f, 0xff2b0c7c, 0xff8061d1 },
        // Alpha stays; a factor of 1 changes nothing.
        { 0x80ff0000, 1.0f, 0x80ff0000, 0x80ff0000 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (quenlor::scaleColour (juce::Colour (c.colour), c.factor), juce::Colour (c.scaled))
            << juce::Colour (c.colour).toDisplayString (true) << " x " << c.factor;
        EXPECT_EQ (quenlor::lightenColour (juce::Colour (c.colour), c.factor), juce::Colour (c.lightened))
            << "lighten " << juce::Colour (c.colour).toDisplayString (true) << ", " << c.factor;
    }
}
