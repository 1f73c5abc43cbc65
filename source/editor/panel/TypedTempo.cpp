#include "editor/panel/TypedTempo.h"

#include <cmath>

namespace quenlor
{
std::optional<float> TypedTempo::read (const juce::String& text)
{
    const auto bpm = text.getDoubleValue();

    if (! std::isfinite (bpm) || bpm < slowestBpm || bpm > fastestBpm)
        return std::nullopt;

    return (float) bpm;
}
} // namespace quenlor
