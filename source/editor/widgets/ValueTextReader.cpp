#include "editor/widgets/ValueTextReader.h"

#include "engine/parameters/ParameterTextReader.h"

#include <cmath>

namespace quenlor
{
std::optional<double> findStepShowing (juce::Slider& slider, const juce::String& text)
{
    const auto interval = slider.getInterval();
    const auto minimum = slider.getMinimum(), maximum = slider.getMaximum();

    if (interval <= 0.0 || maximum < minimum || (maximum - minimum) / interval > (double) maxSteps)
        return std::nullopt;

    // The slider strips its suffix before reading; the texts it shows carry it.
    const auto wanted = (text + slider.getTextValueSuffix()).trim();
    const auto steps = juce::roundToInt ((maximum - minimum) / interval);

    for (int k = 0; k <= steps; ++k)
    {
        const auto value = juce::jmin (maximum, minimum + k * interval);

        if (slider.getTextFromValue (value).trim().equalsIgnoreCase (wanted))
            return value;
    }

    return std::nullopt;
}

void readOwnTextsBack (juce::Slider& slider)
{
    slider.valueFromTextFunction = [&slider, previous = slider.valueFromTextFunction] (const juce::String& text)
    {
        if (const auto step = findStepShowing (slider, text))
            return *step;

        const auto present = slider.getValue();

        if (previous == nullptr)
        {
            // A plain number of any size, clamped to the slider's range as a parameter clamps it.
            const auto typed = ParameterTexts::parseTypedNumber (text);
            return typed.has_value() && typed->unit.isEmpty() ? juce::jlimit (slider.getMinimum(), slider.getMaximum(), typed->number) : present;
        }

        const auto read = previous (text);

        // A value showing the present text changes nothing that the box shows: keeping the
        // exact present value also keeps an unreadable text from nudging it by a rounding.
        if (! std::isfinite (read) || slider.getTextFromValue (read) == slider.getTextFromValue (present))
            return present;

        return read;
    };
}
} // namespace quenlor
