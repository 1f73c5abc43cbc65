/*
 * Derives the preset browser's palette from two colours a look-and-feel already holds, its window
 * background and its list text, and writes the results back under the browser's colour ids. The
 * panel colour is the background with its RGB scaled down. The other surfaces scale that panel in
 * RGB, HSV brightness, HSL lightness or saturation, and each helper clamps its result into range.
 * The text colours come from the list text.
 */
#include "editor/browser/PresetBrowserColours.h"

namespace quenlor
{
namespace
{
juce::uint8 scaledByte (juce::uint8 value, float factor) noexcept
{
    // The product is clamped before the cast, so a factor above 1 stops at 255 instead of
    // wrapping.
    return (juce::uint8) juce::jlimit (0, 255, (int) ((float) value * factor));
}

/** Hue, saturation and brightness of `colour`, brightness scaled (at most 1). */
juce::Colour withScaledBrightness (juce::Colour colour, float factor, juce::uint8 alpha)
{
    return { colour.getHue(), colour.getSaturation(), juce::jmin (1.0f, colour.getBrightness() * factor), alpha };
}

juce::Colour withScaledLightness (juce::Colour colour, float factor)
{
    float hue = 0.0f, saturation = 0.0f, lightness = 0.0f;
    colour.getHSL (hue, saturation, lightness);
    // Unlike withScaledBrightness, this keeps the colour's own alpha instead of taking one as an
    // argument.
    return juce::Colour::fromHSL (hue, saturation, juce::jmin (1.0f, lightness * factor), colour.getFloatAlpha());
}

juce::Colour withScaledSaturation (juce::Colour colour, float factor)
{
    return { colour.getHue(), juce::jmin (1.0f, colour.getSaturation() * factor), colour.getBrightness(), colour.getAlpha() };
}
} // namespace

juce::Colour withScaledRgb (juce::Colour colour, float factor) noexcept
{
    return juce::Colour (scaledByte (colour.getRed(), factor), scaledByte (colour.getGreen(), factor),
                         scaledByte (colour.getBlue(), factor), colour.getAlpha());
}

void setPresetBrowserColours (juce::LookAndFeel& lookAndFeel)
{
    const auto background = lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId);
    // Worked example: a background red of 200 gives 200 * 0.9090909 = 181.8, truncated to 181. The
    // header band then gets 181 * 0.6666667 = 120.67, truncated to 120.
    const auto panel = withScaledRgb (background, 0.9090909f);

    lookAndFeel.setColour (headerBandColourId, withScaledRgb (panel, 0.6666667f).withAlpha (background.getAlpha()));
    lookAndFeel.setColour (panelBackgroundColourId, panel);
    lookAndFeel.setColour (headingBackgroundColourId, withScaledBrightness (panel, 1.2f, background.getAlpha()));
    lookAndFeel.setColour (clearColourId, juce::Colour (0x00000000));
    lookAndFeel.setColour (alternateRowColourId, withScaledLightness (panel, 1.2f));

    // contrasting keeps the result near the given target colour but moves its luminosity at least
    // 0.05 away from the panel's, so the selection differs from any panel shade. Its saturation is
    // then scaled up and capped at 1, and its alpha is set to 76 of 255.
    const auto selection = panel.contrasting (juce::Colour (0xff4444ff), 0.05f);
    lookAndFeel.setColour (selectionColourId, withScaledSaturation (selection, 9.5f).withAlpha ((juce::uint8) 76));

    const auto text = lookAndFeel.findColour (juce::ListBox::textColourId);
    lookAndFeel.setColour (cellTextColourId, text);
    lookAndFeel.setColour (headingTextColourId, text.withAlpha ((juce::uint8) 178));
    lookAndFeel.setColour (itemTextColourId, text);
    // Edited text is derived the same way, so it stays distinguishable from the panel.
    lookAndFeel.setColour (editedTextColourId, panel.contrasting (juce::Colour (0xff884400), 0.05f));
    lookAndFeel.setColour (warningBackgroundColourId, text.contrasting (juce::Colour (0xff550000), 0.5f));
}
} // namespace quenlor
