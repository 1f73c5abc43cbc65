#include "editor/lookandfeel/KnobShapes.h"

namespace quenlor::KnobShapes
{
namespace
{
    /** The quarter turn that takes the arrow, built pointing left, onto the value angle.
        Kept at this rounded value so the pointer sits where it always has. */
    constexpr float arrowQuarterTurn = 1.5708f;
} // namespace

Geometry geometry (int x, int y, int width, int height,
                   float sliderPosProportional, float startAngle, float endAngle)
{
    const juce::Rectangle<float> box ((float) x, (float) y, (float) width, (float) height);
    return { box,
             juce::jmin (box.getWidth() * 0.5f, box.getHeight() * 0.5f) - 2.0f,
             startAngle + sliderPosProportional * (endAngle - startAngle) };
}

bool isLive (juce::Slider& slider)
{
    return slider.isEnabled() && slider.isMouseOverOrDragging();
}

juce::Path valueRing (juce::Point<float> centre, float radius, float startAngle, float angle)
{
    juce::Path ring;
    ring.addPieSegment (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, startAngle, angle, 0.9f);
    return ring;
}

juce::Path pointer (juce::Point<float> centre, float radius, float width, float angle)
{
    juce::Path p;
    p.addArrow ({ 0.2f * radius, 0.0f, -0.99f * radius, 0.0f }, 0.05f * width, 0.06f * width, 0.06f * width);

    const auto hubRadius = 0.2f * radius + 0.16f * width;
    p.addEllipse (-hubRadius, -hubRadius, 2.0f * hubRadius, 2.0f * hubRadius);

    p.applyTransform (juce::AffineTransform::rotation (angle + arrowQuarterTurn).translated (centre));
    return p;
}
} // namespace quenlor::KnobShapes
