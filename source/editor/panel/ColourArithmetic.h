#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quenlor
{
/** c × f: red, green and blue each multiplied by `factor` and truncated; alpha kept. The
    panel darkens its scheme colours this way (0xff323232 × 0.71428573 = 0xff232323). */
inline juce::Colour scaleColour (juce::Colour c, float factor) noexcept
{
    auto channel = [factor] (juce::uint8 x) { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) x * factor)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

/** lighten(c, f): each of red, green and blue x becomes 255 - (255 - x) × f, truncated; alpha
    kept. A factor below 1 moves the colour towards white. */
inline juce::Colour lightenColour (juce::Colour c, float factor) noexcept
{
    auto channel = [factor] (juce::uint8 x)
    { return (juce::uint8) juce::jlimit (0, 255, (int) (255.0f - (float) (255 - x) * factor)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace quenlor
