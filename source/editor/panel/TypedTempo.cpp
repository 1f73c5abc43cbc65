/*
 * Parses the text once with parseTypedNumber, then refuses a unit other than none or "bpm" and any
 * number outside the range, returning the tempo narrowed to float.
 */
#include "editor/panel/TypedTempo.h"

#include "engine/parameters/ParameterTextReader.h"

namespace quenlor
{
std::optional<float> TypedTempo::read (const juce::String& text)
{
    const auto typed = ParameterTexts::parseTypedNumber (text);

    if (! typed.has_value() || ! (typed->unit.isEmpty() || typed->unit.equalsIgnoreCase ("bpm")))
        return std::nullopt;

    const auto bpm = typed->number;

    if (! (bpm >= slowestBpm && bpm <= fastestBpm)) // also refuses NaN and the infinite
        return std::nullopt;

    return (float) bpm;
}
} // namespace quenlor
