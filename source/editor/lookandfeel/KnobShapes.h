#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** Shapes shared by the panel's rotary knob drawings. Angles are the framework's: 0 points
    up, increasing clockwise. */
namespace KnobShapes
{
    /** Knobs whose radius is above this are drawn in the large style. */
    constexpr float largeKnobMinRadius = 12.0f;

    /** Where a knob drawn into (x, y, width, height) sits and points. */
    struct Geometry
    {
        juce::Rectangle<float> box;
        float radius;   // half the smaller side, less a 2-unit margin
        float angle;    // the value's angle between the start and end angles

        bool isLarge() const noexcept { return radius > largeKnobMinRadius; }
    };

    Geometry geometry (int x, int y, int width, int height,
                       float sliderPosProportional, float startAngle, float endAngle);

    /** True when the knob is enabled and the mouse is over it or dragging it. */
    bool isLive (juce::Slider& slider);

    /** The value ring: a tenth of the radius thick, from the start angle to the value angle. */
    juce::Path valueRing (juce::Point<float> centre, float radius, float startAngle, float angle);

    /** The arrow pointing from the centre along the value angle, with the round hub it
        grows from; `width` is the knob's width, which sets the arrow's thickness. */
    juce::Path pointer (juce::Point<float> centre, float radius, float width, float angle);
} // namespace KnobShapes
} // namespace quenlor
