#pragma once

#include "engine/parameters/ParameterRange.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace nemora::host
{
/** Sets the plug-in's parameter of table row `index` to an unnormalised value through the host
    interface, by the value's normalised form in the parameter's range. (The plug-in reads a
    typed number in the unit its text shows, "0.03" into D as 0.03 ms, so a number's text does
    not name the unnormalised value.) */
inline void setUnnormalisedValue (juce::AudioProcessorParameter& parameter, int index, float value)
{
    const auto range = parameterRange (index);
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}
} // namespace nemora::host
