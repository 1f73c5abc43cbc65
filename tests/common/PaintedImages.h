#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace nemora::test
{
/** Paints a component and its children into a transparent ARGB image of its size, without a
    display. */
juce::Image paintComponent (juce::Component& component);

/** Runs a drawing function on a transparent ARGB image of the given size. */
juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& draw);

/** How many pixels of the image (or of `area` within it) satisfy the predicate. */
int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate,
                 juce::Rectangle<int> area = {});

/** How many pixels of two pictures of one size differ in any channel; -1 when the sizes differ. */
int differingPixels (const juce::Image& a, const juce::Image& b);

/** True when every channel, alpha included, differs by at most `tolerance`. */
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 0);

/** True when the pixel is not transparent and its red, green and blue are within
    `tolerance` of `colour`'s, whatever the alphas (anti-aliased edges keep the colour but
    lose alpha). */
bool hasColourOf (juce::Colour pixel, juce::Colour colour, int tolerance = 8);

} // namespace nemora::test
