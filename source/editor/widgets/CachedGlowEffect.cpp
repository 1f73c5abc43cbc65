/*
 * Draws a glow beneath a component's picture and reuses the blurred glow across paints.
 * applyEffect asks keeps whether the stored source copy matches the new picture pixel for pixel at
 * the same scale; only otherwise does blur rebuild the glow. setGlowProperties drops both stored
 * images, so the next paint blurs anew.
 */
#include "editor/widgets/CachedGlowEffect.h"

#include <cstring>

namespace quenlor
{
namespace
{
/** True when both images have the same format, size and pixels. */
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    // Only each row's pixel bytes are compared, so any padding past the row end in either bitmap
    // never counts as a difference.
    const auto rowBytes = (size_t) (da.width * da.pixelStride);

    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) != 0)
            return false;

    return true;
}
} // namespace

void CachedGlowEffect::setGlowProperties (float newRadius, juce::Colour newColour, juce::Point<int> newOffset)
{
    radius = newRadius;
    colour = newColour;
    offset = newOffset;
    keptSource = {};
    keptGlow = {};
}

bool CachedGlowEffect::keeps (const juce::Image& sourceImage, float scaleFactor) const
{
    return keptGlow.isValid() && keptScale == scaleFactor && samePixels (keptSource, sourceImage);
}

// The framework's GlowEffect::applyEffect, step for step, with its blurred image kept.
void CachedGlowEffect::blur (const juce::Image& sourceImage, float scaleFactor)
{
    juce::Image glow (sourceImage.getFormat(), sourceImage.getWidth(), sourceImage.getHeight(), true);

    juce::ImageConvolutionKernel blurKernel (juce::roundToInt (radius * scaleFactor * 2.0f));
    blurKernel.createGaussianBlur (radius);
    blurKernel.rescaleAllValues (radius);
    blurKernel.applyToImage (glow, sourceImage, sourceImage.getBounds());

    // A separate copy is kept so that later drawing into the caller's image cannot change what
    // keeps compares against.
    keptSource = sourceImage.createCopy();
    keptGlow = glow;
    keptScale = scaleFactor;
    ++blurCount;
}

void CachedGlowEffect::applyEffect (juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor, float alpha)
{
    if (! keeps (sourceImage, scaleFactor))
        blur (sourceImage, scaleFactor);

    destContext.setColour (colour.withMultipliedAlpha (alpha));
    // The true flag draws the glow as a mask, filled with the colour set just above.
    destContext.drawImageAt (keptGlow, offset.x, offset.y, true);

    destContext.setOpacity (alpha);
    destContext.drawImageAt (sourceImage, offset.x, offset.y, false);
}
} // namespace quenlor
