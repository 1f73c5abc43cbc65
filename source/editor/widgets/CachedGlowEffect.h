#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quenlor
{
/** The framework's glow effect (the component's picture blurred, filled with the glow colour
    and drawn beneath the picture), drawn with the same steps and so to the same pixels, but
    with the blurred image kept: while the component paints the very same picture at the same
    scale (its size, state and colour scheme unchanged), the kept image is drawn again instead
    of blurring anew. The blur is the costly part; the panel repaints a toggle whenever
    anything over or beneath it repaints. */
class CachedGlowEffect : public juce::ImageEffectFilter
{
public:
    void setGlowProperties (float newRadius, juce::Colour newColour, juce::Point<int> newOffset = {});

    void applyEffect (juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor, float alpha) override;

    /** How many times the picture was blurred (not drawn from the kept image). */
    int getBlurCount() const noexcept { return blurCount; }

private:
    bool keeps (const juce::Image& sourceImage, float scaleFactor) const;
    void blur (const juce::Image& sourceImage, float scaleFactor);

    float radius = 2.0f;
    juce::Colour colour { juce::Colours::white };
    juce::Point<int> offset;

    juce::Image keptSource, keptGlow;
    float keptScale = 0.0f;
    int blurCount = 0;

    JUCE_LEAK_DETECTOR (CachedGlowEffect)
};
} // namespace quenlor
