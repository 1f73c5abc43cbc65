/*
 * Turns drawing into images and measures them pixel by pixel. paintComponent hands a component's
 * painting to paintImage, which draws onto a cleared ARGB image, and the counting and colour
 * functions then compare or filter those images. Nothing is kept between calls.
 */
#include "common/PaintedImages.h"

#include <cstdlib>

namespace nemora::test
{
juce::Image paintComponent (juce::Component& component)
{
    // Passing true to paintEntireComponent ignores the component's own alpha level, so a faded
    // component paints at full opacity.
    return paintImage (component.getWidth(), component.getHeight(),
                       [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
}

juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    // jmax keeps a zero or negative size at one pixel, so an empty component gives a 1×1 image.
    // The final true clears the image to transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    // An image's bounds always start at 0,0, so this is a size check. The -1 keeps a size mismatch
    // apart from any real count.
    if (a.getBounds() != b.getBounds())
        return -1;

    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}

int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate,
                 juce::Rectangle<int> area)
{
    // An empty area means the whole image. A given area is cut to the image, so one wholly outside
    // it counts 0.
    const auto region = area.isEmpty() ? image.getBounds() : area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++count;

    return count;
}

bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // The channels are cast to int so that the difference cannot wrap as unsigned bytes would:
    // alpha 250 against 255 gives 5.
    return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance
        && std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

bool hasColourOf (juce::Colour pixel, juce::Colour colour, int tolerance)
{
    // A fully transparent pixel is rejected first. Then both alphas are forced to 255, so only
    // red, green and blue are compared.
    return pixel.getAlpha() > 0 && coloursNear (pixel.withAlpha ((juce::uint8) 255), colour.withAlpha ((juce::uint8) 255), tolerance);
}
} // namespace nemora::test
