#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** A lamp driven by a number. In lamp mode a round lamp whose colour follows the value; in
    meter mode a rounded box showing a smoothed level in decibels ("+3", "-12", "-∞") and
    coloured from dim blue (silence) to red (full level). Passive: buffered, disabled, never
    takes the mouse. */
class PassiveLed : public juce::Component
{
public:
    PassiveLed();

    /** Takes a new value (50 times a second from the panel's timer), recomputes the colour and,
        in meter mode, the smoothed level and its text; repaints only when the colour or the
        text it shows changed. */
    void setLevel (float value);

    void paint (juce::Graphics&) override;

    juce::Colour getColour() const noexcept { return colour; }
    float getLevel() const noexcept { return level; }
    float getSmoothedLevel() const noexcept { return smoothedLevel; }
    const juce::String& getLevelText() const noexcept { return levelText; }

    /** The meter's text for a smoothed level: "+n" from 0 dB up, "n" below (rounded, halves to
        even), "-∞" for silence (anything that is -100 dB or lower). */
    static juce::String decibelText (float smoothed);

    static constexpr juce::uint32 initialColour = 0xff040480;
    static constexpr juce::uint32 lampOutlineColour = 0xff040404;

    /** False: lamp mode; true: meter mode. Set once by the owner before the first setLevel. */
    bool meterMode = false;

private:
    void setLampColour (float value);
    void setMeterLevel (float value);
    void paintLamp (juce::Graphics&, float w, float h);
    void paintMeter (juce::Graphics&, float w, float h);

    juce::Colour colour { initialColour };
    float level = 0.0f;
    juce::String levelText;
    float smoothedLevel = 0.0f;
    juce::Font textFont { juce::Font::getDefaultMonospacedFontName(), 8.0f, juce::Font::plain };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PassiveLed)
};
} // namespace quenlor
