#pragma once

#include "engine/parameters/ParameterTable.h"

#include <juce_core/juce_core.h>

/** The skew of parameter `index`'s range: the envelope times and the two filter frequencies
    give the low end more of the travel; the rest are linear. */
inline float parameterSkew (int index) noexcept
{
    switch (index)
    {
        case param::attack1:
        case param::decay1:
        case param::release1:
        case param::nfhertz:
        case param::hphertz:   return 0.4f;
        case param::mod:       return 0.8f;
        case param::gliderate: return 0.5f;
        default:               return 1.0f;
    }
}

/** The range of parameter `index` as the processor's parameters hold it: the table's minimum,
    maximum and interval, with its skew set directly (not symmetric). Hosts and tools that set
    a value through the normalised form use it too. */
inline juce::NormalisableRange<float> parameterRange (int index)
{
    const auto& row = parameterTable[index];
    juce::NormalisableRange<float> range ((float) row.min, (float) row.max, (float) row.interval);
    range.skew = parameterSkew (index);
    return range;
}
