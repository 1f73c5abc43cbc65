#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quenlor
{
/** Red, green and blue each multiplied by `factor` and truncated; alpha unchanged. */
inline juce::Colour multiplyRgb (juce::Colour c, float factor)
{
    auto channel = [factor] (juce::uint8 x) { return (juce::uint8) (int) ((float) x * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

/** Red, green and blue each moved towards white: x becomes 255 - (255 - x) * factor,
    truncated; alpha unchanged. */
inline juce::Colour lightenRgb (juce::Colour c, float factor)
{
    auto channel = [factor] (juce::uint8 x) { return (juce::uint8) (int) (255.0f - (float) (255 - x) * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace quenlor
