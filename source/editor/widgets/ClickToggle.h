#pragma once

#include "editor/widgets/CachedGlowEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** An on/off switch of the panel: a text button that flips its toggle state on every click,
    surrounded by a soft blue glow in both states. Drawn by the look-and-feel in force; the
    glow's blur is kept while the toggle looks the same. */
class ClickToggle : public juce::TextButton
{
public:
    /** The name is also the button text. */
    explicit ClickToggle (const juce::String& buttonName);
    ~ClickToggle() override;

    static constexpr float glowRadius = 6.0f;
    static constexpr juce::uint32 glowColour = 0x552222ff;

    const CachedGlowEffect& getGlow() const noexcept { return glow; }

private:
    CachedGlowEffect glow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickToggle)
};
} // namespace quenlor
