#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** The background of the arpeggiator strip: a title picture with the caption "arp/retrig".
    The picture is rendered once per colour scheme, at a multiple of the strip's size so that
    it stays sharp when the panel is scaled up, and is drawn scaled into the component.
    Passive: buffered to an image, unclipped, and every click goes through. */
class ArpSpaceBackground : public juce::Component
{
public:
    ArpSpaceBackground();

    /** Renders the dark and the light title pictures for `area` (the panel passes four times
        the strip's size, (0, 0, 2448, 168)), replacing any earlier ones. */
    void buildTitleImage (juce::Rectangle<int> area);

    void paint (juce::Graphics&) override;

    const juce::Image& getDarkImage() const noexcept { return darkImage; }
    const juce::Image& getLightImage() const noexcept { return lightImage; }

    /** Which picture is drawn. The owner sets it and repaints when the scheme changes. */
    bool darkTheme = true;

    static constexpr juce::uint32 darkTextColour = 0x32ffffff, lightTextColour = 0x55111111;

private:
    juce::Path makeTitleShape (juce::Rectangle<float> area) const;
    static juce::Image renderTitleImage (juce::Rectangle<float> area, const juce::Path& shape,
                                         juce::Colour base, juce::Colour textColour, const juce::Font& font);

    juce::Image darkImage, lightImage;

    /** A horizontal flip: turns the left half of the title shape into the right half. */
    const juce::AffineTransform mirror { -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpSpaceBackground)
};
} // namespace quenlor
