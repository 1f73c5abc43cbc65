#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>

/** The on-screen keyboard: the framework's keyboard on the processor's keyboard state, drawn
    the framework's way and then overlaid: keys outside 36..95 dimmed, the black keys tinted
    dark blue, a frame round it, and the key-tracking key tinted red. */
class CustomMidiKeys : public juce::MidiKeyboardComponent
{
public:
    explicit CustomMidiKeys (juce::MidiKeyboardState& keyboardState);

    void paint (juce::Graphics&) override;

    /** Stops the framework keyboard's own timer, which looks for keys pressed or released
        elsewhere (MIDI input, the host) 20 times a second: the owner calls `timerCallback`
        from a timer it runs anyway, so that one wakeup serves both. */
    void takeTicksFromOwner();

    static constexpr int lowestPlainKey = 36;
    static constexpr int highestPlainKey = 95;
    static constexpr juce::uint32 dimColour = 0x55111111;
    static constexpr juce::uint32 shadeColour = 0x55002244;
    static constexpr juce::uint32 frameColour = 0xff111111;
    static constexpr juce::uint32 highlightColour = 0x55aa1111;

    /** Per pitch class, 1 = draw the blue tint (the black keys). */
    const std::array<int, 12> shadedPitchClasses { 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0 };

    /** The key tinted red; written by the owner, which repaints the keyboard when it changes. */
    int highlightedKey = 96;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomMidiKeys)
};
