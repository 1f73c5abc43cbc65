#pragma once

#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace nemora::test
{
/** The program-wide look-and-feel as the panel sets it up: an OrlithLookAndFeel_V2 with the
    chosen scheme made the default, so that components without a look-and-feel of their own
    take its colours and the default sans-serif font resolves to the panel's typeface. */
class PanelLookAndFeel
{
public:
    explicit PanelLookAndFeel (bool dark = true)
    {
        setDark (dark);
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
    }

    ~PanelLookAndFeel()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    void setDark (bool dark)
    {
        look.loadColourScheme (dark ? quenlor::darkColourScheme() : quenlor::lightColourScheme());
    }

    quenlor::OrlithLookAndFeel_V2 look;

    JUCE_DECLARE_NON_COPYABLE (PanelLookAndFeel)
};

/** Paints a component over an opaque canvas of one colour, so that its translucent colours
    can be compared as composited values. */
inline juce::Image paintOver (juce::Component& component, juce::Colour canvas)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (canvas);
    component.paintEntireComponent (g, true);
    return image;
}

/** A translucent colour laid over an opaque one: each channel moves from the canvas towards
    the colour by the colour's alpha. */
inline juce::Colour composite (juce::uint32 over, juce::Colour canvas)
{
    const auto c = juce::Colour (over);
    const auto a = c.getAlpha() / 255.0;
    auto mix = [a] (int top, int below) { return (juce::uint8) juce::roundToInt (below + (top - below) * a); };
    return juce::Colour (mix (c.getRed(), canvas.getRed()), mix (c.getGreen(), canvas.getGreen()),
                         mix (c.getBlue(), canvas.getBlue()), (juce::uint8) 255);
}
} // namespace nemora::test
