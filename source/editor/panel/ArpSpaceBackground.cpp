/*
 * Builds and draws the title picture behind the arpeggiator strip. buildTitleImage makes one shape
 * with makeTitleShape and renders it twice with renderTitleImage, once with the dark scheme's
 * window background and text colour and once with the light one's. paint then stretches whichever
 * picture darkTheme selects over the component. Until buildTitleImage has run, nothing is drawn.
 */
#include "editor/panel/ArpSpaceBackground.h"

#include "editor/lookandfeel/ColourScheme.h"
#include "editor/panel/ColourArithmetic.h"

namespace quenlor
{
ArpSpaceBackground::ArpSpaceBackground()
{
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
    setPaintingIsUnclipped (true);
}

juce::Path ArpSpaceBackground::makeTitleShape (juce::Rectangle<float> area) const
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto cx = x + w / 2.0f;

    // The left half: a swelling curve from the bottom-left corner up to the top centre, closed
    // along the centre line (which runs below the area, where the image clips it).
    juce::Path shape;
    shape.startNewSubPath (x, y + h);
    shape.cubicTo (x + h / 2.0f, y + h - 1.2f * h, cx - h, y + h / 2.0f, cx, y);
    shape.lineTo (cx, y + 1.5f * h);
    shape.lineTo (x, y + h);

    const auto leftHalf = shape;
    // mirror maps a point at u to -u; shifted by w, it lands at w - u. With the area's x at 0, as
    // the panel passes it, this reflects the left half about cx.
    shape.addPath (leftHalf, mirror.translated (w, 0.0f));

    // The box behind the title.
    shape.addRoundedRectangle (x + 0.23f * w, y + 0.54f * h, 0.24f * w, 0.39f * h, 2.0f, 2.0f, true, true, true, true);
    return shape;
}

juce::Image ArpSpaceBackground::renderTitleImage (juce::Rectangle<float> area, const juce::Path& shape,
                                                  juce::Colour base, juce::Colour textColour, const juce::Font& font)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The height is rounded and the width truncated, so for (0, 0, 2448, 168) the image is 2448 ×
    // 168.
    juce::Image image (juce::Image::ARGB, (int) w, (int) (h + 0.5f), true);
    juce::Graphics g (image);

    // Darker at both ends, lightest in the middle.
    const auto edge = scaleColour (base, 0.8333333f);
    // Both gradient ends use the darkened base, and the middle stop is slightly lighter than base.
    // This gives the dark-light-dark band across the width.
    juce::ColourGradient shade (edge, x, 0.0f, edge, x + w, 0.0f, false);
    shade.addColour (0.5, lightenColour (base, 0.990099f));
    g.setGradientFill (shade);
    g.fillPath (shape);

    g.setColour (textColour);
    g.setFont (font);
    // For h = 168 and y = 0, the caption starts at x + 184 with its baseline at 144.
    g.drawSingleLineText ("arp/retrig", (int) (x + 1.1f * h), (int) ((y + h) * 0.86f));
    return image;
}

void ArpSpaceBackground::buildTitleImage (juce::Rectangle<int> intArea)
{
    const auto area = intArea.toFloat();
    const auto shape = makeTitleShape (area);
    // For a height of 168 this gives about 64.6. The clamp keeps a zero-height area from giving a
    // zero font.
    const auto fontHeight = juce::jlimit (0.1f, 10000.0f, 0.38461539f * area.getHeight());
    const auto& sansSerif = juce::Font::getDefaultSansSerifFontName();

    darkImage = renderTitleImage (area, shape, darkColourScheme().getColour (ColourScheme::windowBackground),
                                  juce::Colour (darkTextColour), juce::Font (sansSerif, "Regular", fontHeight));
    lightImage = renderTitleImage (area, shape, lightColourScheme().getColour (ColourScheme::windowBackground),
                                   juce::Colour (lightTextColour), juce::Font (sansSerif, fontHeight, juce::Font::plain));
}

void ArpSpaceBackground::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto& image = darkTheme ? darkImage : lightImage;

    // The images stay null until buildTitleImage has run.
    if (image.isNull())
        return;

    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace quenlor
