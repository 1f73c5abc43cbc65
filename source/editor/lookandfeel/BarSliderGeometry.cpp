#include "editor/lookandfeel/BarSliderGeometry.h"

namespace quenlor
{
namespace
{
    struct Frame
    {
        float x, y, width, height;
        float innerWidth, innerHeight;   // the bar's inside, one pixel in from the frame
    };

    /** A wide bar over a range from just below zero grows from the centre in either direction. */
    juce::Rectangle<float> centredFill (const Frame& f, float p)
    {
        const auto proportion = p / f.width;
        const auto fromCentre = (proportion - 0.5f) + proportion - 0.5f;   // -1 .. 1
        const auto half = f.width * 0.5f;

        float left, fillWidth;

        if (fromCentre <= 0.0f)
        {
            left = f.x + 1.0f + (fromCentre + 1.0f) * half;
            fillWidth = juce::jmax (f.x + 1.0f + juce::jmax (f.innerWidth - half, 0.0f) - left, 0.0f);
        }
        else
        {
            left = f.x + 1.0f + half;
            fillWidth = juce::jmax (juce::jmax (f.x + 1.0f + f.innerWidth - left, 0.0f)
                                        - ((1.0f - fromCentre) * half + 1.0f), 0.0f);
        }

        return { left - 1.0f, f.y + 1.0f, fillWidth, f.innerHeight };
    }

    juce::Rectangle<float> wideMarker (const BarSliderGeometry& geometry, const Frame& f, float p)
    {
        const auto edge = (geometry.centreMode && p <= f.width * 0.5f) ? geometry.filled.getX()
                                                                       : geometry.filled.getRight();
        return { edge - 2.0f, 1.0f, 4.0f, f.height };
    }

    /** A 6-pixel marker across the bar ending 2 pixels past `farEdge`, kept inside the bar. */
    juce::Rectangle<float> acrossMarker (const Frame& f, float left, float farEdge)
    {
        auto markerY = farEdge - 4.0f;
        auto markerHeight = 6.0f;
        const auto bottom = f.y + 1.0f + f.innerHeight;

        if (markerY + 6.0f > bottom)
        {
            markerY = juce::jmin (markerY, bottom);
            markerHeight = bottom - markerY;
        }

        markerY = juce::jmax (markerY, f.y + 1.0f);
        return { left - 0.1f, markerY, f.width - 1.0f, markerHeight };
    }
} // namespace

BarSliderGeometry computeBarSliderGeometry (int x, int y, int width, int height,
                                            float sliderPos, double rangeStart)
{
    const Frame f { (float) x, (float) y, (float) width, (float) height,
                    (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0) };

    BarSliderGeometry geometry;

    // The fill is scaled by the inner width: a bar with no inside has nothing to fill.
    if (f.innerWidth <= 0.0f)
        return geometry;

    geometry.hasFill = true;
    const auto p = ((f.innerWidth - 4.0f) * sliderPos) / f.innerWidth + 1.0f;

    if (height > width)
    {
        // Vertical bars fill from the bottom up to the value, with the marker centred on it.
        geometry.filled = { f.x + 0.5f, sliderPos, f.width - 1.0f, juce::jmax (f.y + f.height - sliderPos, 0.0f) };
        geometry.marker = acrossMarker (f, geometry.filled.getX(), sliderPos + 1.0f);
        return geometry;
    }

    geometry.filled = { f.x, f.y + 0.5f, p - f.x, f.height - 1.0f };

    if (width == height)
    {
        geometry.marker = acrossMarker (f, geometry.filled.getX(), geometry.filled.getBottom());
        return geometry;
    }

    if (rangeStart < 0.0 && rangeStart > -10.0)
    {
        geometry.centreMode = true;
        geometry.filled = centredFill (f, p);
    }

    geometry.marker = wideMarker (geometry, f, p);
    return geometry;
}
} // namespace quenlor
