#pragma once

#include "editor/lookandfeel/ColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** Writes the framework colour ids that a colour scheme decides into a look-and-feel's
    colour store: 123 ids, in a fixed order, each from a scheme slot (some darkened,
    brightened, faded or contrasted) or a fixed colour. */
void writeSchemeColours (juce::LookAndFeel& lookAndFeel, const ColourScheme& scheme);
} // namespace quenlor
