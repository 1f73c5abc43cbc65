#include "editor/widgets/ClickToggle.h"

namespace quenlor
{
ClickToggle::ClickToggle (const juce::String& buttonName) : juce::TextButton (buttonName)
{
    setClickingTogglesState (true);
    // A switch does not keep the computer's keys (Return or Space would flip it).
    setWantsKeyboardFocus (false);
    setComponentEffect (&glow);
    glow.setGlowProperties (glowRadius, juce::Colour (glowColour), {});
    setPaintingIsUnclipped (true);
}

ClickToggle::~ClickToggle()
{
    setComponentEffect (nullptr);
}
} // namespace quenlor
