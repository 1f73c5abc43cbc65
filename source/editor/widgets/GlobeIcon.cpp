#include "editor/widgets/GlobeIcon.h"

#include <cmath>

namespace quenlor
{
namespace
{
constexpr float centre = 256.0f;
constexpr float radius = 256.0f;
constexpr float lineWidth = 28.0f;
constexpr float innerRadius = radius - lineWidth;
constexpr float meridianHalfWidth = 112.0f;      // of the meridians' centre line, at the equator
constexpr float parallelSpacing = 110.0f;
constexpr int pointsPerEdge = 24;

/** Half the width of the disc's inside at height y. */
float discHalfWidth (float y)
{
    const auto dy = y - centre;
    return std::sqrt (juce::jmax (0.0f, innerRadius * innerRadius - dy * dy));
}

/** Half the width of one edge of the meridian band at height y: the meridians are ellipses
    that meet the inside of the disc at the poles. */
float meridianEdge (float y, float halfWidthAtEquator)
{
    return halfWidthAtEquator * discHalfWidth (y) / innerRadius;
}

enum class Column { left, middle, right };

/** One hole, traced down its left edge and up its right edge: the opposite turn to the
    disc's outline, so the non-zero rule leaves it empty. */
void addHole (juce::Path& path, float top, float bottom, Column column)
{
    const auto edges = [column] (float y)
    {
        const auto outside = discHalfWidth (y);
        const auto meridianOuter = meridianEdge (y, meridianHalfWidth + lineWidth * 0.5f);
        const auto meridianInner = meridianEdge (y, meridianHalfWidth - lineWidth * 0.5f);

        switch (column)
        {
            case Column::left:   return juce::Range<float> (centre - outside, centre - meridianOuter);
            case Column::middle: return juce::Range<float> (centre - meridianInner, centre + meridianInner);
            case Column::right:
            default:             return juce::Range<float> (centre + meridianOuter, centre + outside);
        }
    };

    const auto yAt = [top, bottom] (int i) { return top + (bottom - top) * (float) i / (float) (pointsPerEdge - 1); };

    path.startNewSubPath (edges (top).getStart(), top);

    for (int i = 1; i < pointsPerEdge; ++i)
        path.lineTo (edges (yAt (i)).getStart(), yAt (i));

    for (int i = pointsPerEdge - 1; i >= 0; --i)
        path.lineTo (edges (yAt (i)).getEnd(), yAt (i));

    path.closeSubPath();
}

juce::Path makeGlobe()
{
    juce::Path globe;
    globe.setUsingNonZeroWinding (true);
    globe.addEllipse (centre - radius, centre - radius, 2.0f * radius, 2.0f * radius);

    const float parallels[] = { centre - parallelSpacing, centre, centre + parallelSpacing };
    const float half = lineWidth * 0.5f;
    const juce::Range<float> bands[] = { { centre - innerRadius, parallels[0] - half },
                                         { parallels[0] + half, parallels[1] - half },
                                         { parallels[1] + half, parallels[2] - half },
                                         { parallels[2] + half, centre + innerRadius } };

    for (auto band : bands)
        for (auto column : { Column::left, Column::middle, Column::right })
            addHole (globe, band.getStart(), band.getEnd(), column);

    return globe;
}
} // namespace

const juce::Path& getGlobeIcon()
{
    static const juce::Path globe = makeGlobe();
    return globe;
}
} // namespace quenlor
