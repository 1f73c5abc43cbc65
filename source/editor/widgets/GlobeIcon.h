#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quenlor
{
/** The web-link globe in a 512 x 512 box, filled with the non-zero rule: a disc of radius 256
    round (256, 256) with twelve holes, the bands between three parallels and two curved
    meridians. */
const juce::Path& getGlobeIcon();
} // namespace quenlor
