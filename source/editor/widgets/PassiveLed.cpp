#include "editor/widgets/PassiveLed.h"

#include <cmath>

namespace quenlor
{
namespace
{
constexpr float smallestLevel = 1.17549435e-29f;
constexpr float silenceDecibels = -100.0f;

/** The low eight bits of trunc(product), as a two's-complement byte; 0 for a product that is
    not a number or too large to truncate. */
juce::uint8 lowByteOfTruncated (float product) noexcept
{
    if (! std::isfinite (product) || std::abs (product) > 1.0e15f)
        return 0;

    return (juce::uint8) ((juce::int64) product & 0xff);
}
} // namespace

PassiveLed::PassiveLed()
{
    setPaintingIsUnclipped (true);
    setBufferedToImage (true);
    setEnabled (false);
}

void PassiveLed::setLevel (float value)
{
    level = value;

    const auto shownColour = colour;
    const auto shownText = levelText;

    if (meterMode)
        setMeterLevel (value);
    else
        setLampColour (value);

    // The picture depends on the colour and the text alone: the same two give the same pixels,
    // and a repaint would only cost the panel beneath a fresh paint of the same picture.
    if (colour != shownColour || levelText != shownText)
        repaint();
}

void PassiveLed::setLampColour (float value)
{
    colour = juce::Colour (lowByteOfTruncated (255.0f * value), lowByteOfTruncated (128.0f * value), (juce::uint8) 4);
}

void PassiveLed::setMeterLevel (float value)
{
    auto s = 0.8f * smoothedLevel + 0.2f * value;

    if (s > smallestLevel || s < -smallestLevel)
        smoothedLevel = s;
    else
        smoothedLevel = s = 0.0f;

    levelText = decibelText (s);

    // A negative (or not-a-number) input counts as silence for the hue; its square root
    // would be not-a-number.
    const auto magnitude = std::sqrt (value > 0.0f ? value : 0.0f);
    const auto hue = juce::jmax ((1.0f - magnitude) * 0.59f, 0.0f);
    const auto strength = 0.2f + 0.8f * value;
    colour = juce::Colour (hue, strength, strength, (juce::uint8) 255);
}

juce::String PassiveLed::decibelText (float smoothed)
{
    const auto decibels = smoothed > 0.0f ? juce::jmax (20.0f * std::log10 (smoothed), silenceDecibels)
                                          : silenceDecibels;

    if (decibels <= silenceDecibels)
        return "-" + juce::String::charToString ((juce::juce_wchar) 0x221e);

    const auto rounded = (int) std::nearbyint (decibels);
    return (decibels >= 0.0f ? "+" : "") + juce::String (rounded);
}

void PassiveLed::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (meterMode)
        paintMeter (g, w, h);
    else
        paintLamp (g, w, h);
}

void PassiveLed::paintLamp (juce::Graphics& g, float w, float h)
{
    g.setColour (colour);
    g.fillEllipse (0.0f, 0.0f, w, h);
    g.setColour (juce::Colour (lampOutlineColour));
    g.drawEllipse (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 1.0f);
}

void PassiveLed::paintMeter (juce::Graphics& g, float w, float h)
{
    g.setColour (colour);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);

    g.setColour (juce::Colour (colour.getRed(), colour.getRed(), (juce::uint8) 4));
    g.drawRoundedRectangle (-0.1f, -0.1f, juce::jmax (w + 0.2f, 0.0f), juce::jmax (h + 0.2f, 0.0f), 4.0f, 1.0f);

    auto font = textFont;
    const auto fontHeight = juce::jlimit (0.1f, 10000.0f, h * 0.5f);

    if (! juce::approximatelyEqual (font.getHeight(), fontHeight))
        font.setHeight (fontHeight);

    g.setFont (font);
    g.setColour (juce::Colours::white);
    g.drawText (levelText, juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::Justification::centred, false);
}
} // namespace quenlor
