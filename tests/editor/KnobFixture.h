#pragma once

#include "common/PaintedImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace nemora::test
{
// Pure marker colours, so each part of a knob can be found on the pixels.
inline const juce::Colour ringRed { 0xffff0000 };       // value ring or arc
inline const juce::Colour thumbGreen { 0xff00ff00 };    // pointer
inline const juce::Colour capBlue { 0xff0000ff };       // centre cap or disc
inline const juce::Colour outlineYellow { 0xffffff00 }; // small knob's disc (brightened)

/** One rotary knob of the given size over 0 .. 1, coloured in the marker colours. */
struct KnobFixture
{
    KnobFixture (juce::LookAndFeel& laf, int size, double value = 1.0)
    {
        knob.setLookAndFeel (&laf);
        knob.setRange (0.0, 1.0);
        knob.setValue (value, juce::dontSendNotification);
        knob.setColour (juce::Slider::rotarySliderFillColourId, ringRed);
        knob.setColour (juce::Slider::thumbColourId, thumbGreen);
        knob.setColour (juce::Slider::backgroundColourId, capBlue);
        knob.setColour (juce::Slider::rotarySliderOutlineColourId, outlineYellow);
        knob.setSize (size, size);
    }

    ~KnobFixture() { knob.setLookAndFeel (nullptr); }

    juce::Image paint() { return paintComponent (knob); }

    juce::Slider knob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
};
} // namespace nemora::test
