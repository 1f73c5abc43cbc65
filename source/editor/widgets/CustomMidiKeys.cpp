#include "editor/widgets/CustomMidiKeys.h"

#include <type_traits>

CustomMidiKeys::CustomMidiKeys (juce::MidiKeyboardState& keyboardState)
    : juce::MidiKeyboardComponent (keyboardState, juce::KeyboardComponentBase::horizontalKeyboard)
{
}

void CustomMidiKeys::takeTicksFromOwner()
{
    // The framework keyboard keeps its timer base private; a C-style cast is the conversion
    // C++ allows to an inaccessible base. Without the base it would be a reinterpretation.
    static_assert (std::is_base_of_v<juce::Timer, juce::MidiKeyboardComponent>);
    ((juce::Timer*) this)->stopTimer();
}

void CustomMidiKeys::paint (juce::Graphics& g)
{
    juce::MidiKeyboardComponent::paint (g);

    for (int key = getRangeStart(); key <= getRangeEnd(); ++key)
    {
        const auto area = getRectangleForKey (key);

        if (key < lowestPlainKey || key > highestPlainKey)
        {
            g.setColour (juce::Colour (dimColour));
            g.fillRect (area);
        }

        if (shadedPitchClasses[(size_t) (key % 12)] == 1)
        {
            g.setColour (juce::Colour (shadeColour));
            g.fillRect (area);
        }
    }

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (juce::Colour (frameColour));
    g.drawRect (juce::Rectangle<float> (-1.0f, -2.0f, juce::jmax (w + 2.0f, 0.0f), juce::jmax (h + 4.0f, 0.0f)), 2.0f);

    g.setColour (juce::Colour (highlightColour));
    g.fillRect (getRectangleForKey (highlightedKey));
}
