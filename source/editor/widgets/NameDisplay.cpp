/*
 * Sets up the caption label once at construction: centred, read-only, cached as an image, and
 * transparent to mouse clicks.
 */
#include "editor/widgets/NameDisplay.h"

namespace quenlor
{
NameDisplay::NameDisplay (const juce::String& text) : juce::Label ({}, text)
{
    setJustificationType (juce::Justification::centred);
    setMinimumHorizontalScale (0.9f);
    setPaintingIsUnclipped (true);
    setEditable (false, false, false);
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}
} // namespace quenlor
