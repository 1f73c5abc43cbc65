#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** The decorative background of the panel's top section: a shaded band with curved lower
    corners across the top, and four section boxes whose captions ("main pitch", "wave mod",
    "filters", "  envelope") read upwards along their left edges. Passive: buffered to an
    image, unclipped, and every click goes through to the controls above it. */
class TopSpaceBackground : public juce::Component
{
public:
    /** `sectionTop` is the y at which the band's body ends (the panel passes 52). */
    explicit TopSpaceBackground (int sectionTop);

    void paint (juce::Graphics&) override;

    /** Dark scheme in force: selects the colours of the section boxes. The owner sets it and
        repaints when the scheme changes. */
    bool darkTheme = true;

    /** y of the top of the band's body. */
    int sectionTop;

    static constexpr int boxWidth = 197;
    static constexpr juce::uint32 darkBoxColour = 0x08ffffff, lightBoxColour = 0x11111111;
    static constexpr juce::uint32 darkCaptionColour = 0x32ffffff, lightCaptionColour = 0x55111111;

private:
    juce::Path makeBandShape (juce::Rectangle<float> band) const;
    void makeVertLabels (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopSpaceBackground)
};
} // namespace quenlor
