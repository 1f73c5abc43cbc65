#include "editor/widgets/ValueTextReader.h"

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

        if (slider.getTextFromValue (value).trim() == wanted)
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

        if (previous != nullptr)
            return previous (text);

        // The slider's own reading, which a non-empty function replaces.
        return text.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
    };
}
} // namespace quenlor
