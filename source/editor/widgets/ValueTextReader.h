#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quenlor
{
/** Makes a slider's value box read back the texts it shows. A bound slider reads typed text
    as a number, which is wrong for a parameter whose text is a name or a division ("chord",
    "1/4"): the number read would be taken as an index. With this, a text that the slider
    shows for one of its steps gives that step; any other text goes to the reader the slider
    had (the binding's), so typed numbers still work.

    Install it after the binding and the slider's own text function; it asks the slider for
    its texts and steps each time, so later changes of either are followed. */
void readOwnTextsBack (juce::Slider& slider);

/** The step of the slider whose text is `text` (the slider's suffix optional), if any. Only
    sliders with a step size and at most maxSteps steps are walked. */
std::optional<double> findStepShowing (juce::Slider& slider, const juce::String& text);

constexpr int maxSteps = 4096;
} // namespace quenlor
