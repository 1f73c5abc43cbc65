/*
 * Turns typed text into the bypass switch's value. The fixed words come first, then the shared
 * parameter text reader, given the switch's own shown texts and plain-number reading. When nothing
 * matches, the value stays at the present state.
 */
#include "plugin/BypassParameter.h"

#include "engine/parameters/ParameterTextReader.h"
#include "engine/parameters/ParameterTexts.h"

namespace quenlor::vst3
{
BypassParameter::BypassParameter() : juce::AudioParameterBool ("byps", "Bypass", false) {}

float BypassParameter::getValueForText (const juce::String& text) const
{
    const auto word = text.trim();

    for (auto* on : { "yes", "true" })
        if (word.equalsIgnoreCase (on))
            return 1.0f;

    for (auto* off : { "no", "false" })
        if (word.equalsIgnoreCase (off))
            return 0.0f;

    const auto& parameter = static_cast<const juce::AudioProcessorParameter&> (*this);
    ParameterTexts::TextReading reading;
    // The reader compares typed text with what the switch shows for a value, so "On" and "Off", in
    // any case, match.
    reading.shownText = [&parameter] (float v) { return parameter.getText (v, 0); };
    reading.valueOfNumber = ParameterTexts::plainValue;

    // The fallback is the present state, so unreadable text leaves the switch unchanged.
    const auto present = get() ? 1.0f : 0.0f;
    return ParameterTexts::readTypedText (text, reading, getNormalisableRange(), present).value_or (present);
}
} // namespace quenlor::vst3
