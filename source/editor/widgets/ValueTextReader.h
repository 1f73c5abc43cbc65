#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quenlor
{
/** Makes a slider's value box read back the texts it shows and refuse what names no value. A
    text that the slider shows for one of its steps gives that step (names such as "chord" that
    the slider shows in place of the parameter's own text); any other text goes to the reader
    the slider had: the binding's, which is the parameter's own reading of typed text. A text
    read as a value that shows the same text as the present one, as the parameter's reading
    answers a text it cannot read, leaves the slider where it is; so does a value that is not
    finite. An unbound slider reads a plain number only, clamped to its range.

    Install it after the binding and the slider's own text function; it asks the slider for
    its texts and steps each time, so later changes of either are followed. */
void readOwnTextsBack (juce::Slider& slider);

/** The step of the slider whose text is `text` (the slider's suffix optional, letter case
    ignored), if any. Only sliders with a step size and at most maxSteps steps are walked. */
std::optional<double> findStepShowing (juce::Slider& slider, const juce::String& text);

constexpr int maxSteps = 4096;
} // namespace quenlor
