#include "editor/panel/TopSpaceBackground.h"

namespace quenlor
{
TopSpaceBackground::TopSpaceBackground (int top) : sectionTop (top)
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
    setPaintingIsUnclipped (true);
}

juce::Path TopSpaceBackground::makeBandShape (juce::Rectangle<float> band) const
{
    // The curves are drawn for the panel's 804-unit width: they leave the sides at 66.1 and
    // meet the straight lower edge at x 201 and 603, a quarter in from each side.
    juce::Path shape;
    shape.startNewSubPath (band.getX(), band.getY() + 18.5f);
    shape.lineTo (0.0f, band.getBottom() + 4.6f);
    shape.quadraticTo (40.2f, 1.0f, 201.0f, band.getBottom() - 1.0f);
    shape.lineTo (603.0f, band.getBottom() - 1.0f);
    shape.quadraticTo (763.8f, 1.0f, 804.0f, band.getBottom() + 4.6f);
    shape.lineTo (band.getRight(), band.getY() + 18.5f);
    shape.closeSubPath();
    return shape;
}

void TopSpaceBackground::paint (juce::Graphics& g)
{
    auto& look = getLookAndFeel();
    const auto band = juce::Rectangle<float> (0.0f, -0.5f, (float) getWidth(), (float) sectionTop + 10.0f);

    juce::ColourGradient shade (juce::Colour (0x44111111), band.getX(), 0.0f,
                                juce::Colour (0xaa111111), band.getRight(), 0.0f, false);
    shade.addColour (0.5, look.findColour (juce::Label::textColourId).withAlpha (0.29f));

    const auto shape = makeBandShape (band);
    g.setGradientFill (shade);
    g.fillPath (shape);

    g.setColour (look.findColour (juce::ResizableWindow::backgroundColourId).withAlpha (0.45f));
    g.strokePath (shape, juce::PathStrokeType (0.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, band.getWidth(), 18.5f));

    makeVertLabels (g);
}

void TopSpaceBackground::makeVertLabels (juce::Graphics& g)
{
    // The two middle boxes reach up into the band; the outer two start below its curves.
    // All four end at the bottom of the component.
    int boxHeight = 86;

    auto drawVertLabel = [&] (int x, int y, const juce::String& caption)
    {
        g.setColour (juce::Colour (darkTheme ? darkBoxColour : lightBoxColour));
        g.fillRect (x, y, boxWidth, boxHeight);

        g.setColour (juce::Colour (darkTheme ? darkCaptionColour : lightCaptionColour));

        // Laid out horizontally from the box's bottom-left corner, then turned a quarter turn
        // about that corner so that it reads upwards along the left edge.
        const auto font = juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", 16.5f)
                              .withExtraKerningFactor (0.02f);
        const auto fx = (float) x, bottom = (float) (y + boxHeight);
        juce::GlyphArrangement text;
        text.addFittedText (font, caption, fx, bottom, 84.0f, 16.0f, juce::Justification::centred, 1, 0.0f);
        text.draw (g, juce::AffineTransform::rotation (-1.57f, fx, bottom));

        if (boxHeight > 0)
            g.fillRect (x, y, 1, boxHeight);
    };

    drawVertLabel (0, sectionTop + 10, "main pitch");

    boxHeight = sectionTop + 78;
    drawVertLabel (201, 18, "wave mod");
    drawVertLabel (402, 18, "filters");

    boxHeight = 86;
    drawVertLabel (603, sectionTop + 10, "  envelope");
}
} // namespace quenlor
