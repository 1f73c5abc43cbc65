#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quenlor
{
/** Where a bar-style slider draws its filled part and its value marker. Kept apart from the
    drawing so that the arithmetic can be checked on its own. */
struct BarSliderGeometry
{
    /** False for a bar too narrow to hold a fill (2 pixels wide or less): only its
        background and frame are drawn then. */
    bool hasFill = false;

    /** True when a wide bar over a range that starts just below zero fills from its centre. */
    bool centreMode = false;

    juce::Rectangle<float> filled;
    juce::Rectangle<float> marker;
};

/** The geometry of a bar slider drawn into (x, y, width, height) with its value at
    `sliderPos`; `rangeStart` is the start of the slider's range. */
BarSliderGeometry computeBarSliderGeometry (int x, int y, int width, int height,
                                            float sliderPos, double rangeStart);
} // namespace quenlor
