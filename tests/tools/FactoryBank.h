#pragma once

#include "engine/parameters/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace nemora::factory
{
/** One parameter of a factory sound, by its unnormalised value. */
struct Setting
{
    param::Index parameter;
    float value;
};

/** One sound of the factory bank: its metadata and the parameters that differ from the
    default ("[init]") state. */
struct FactorySound
{
    juce::String name;
    juce::String type;
    juce::String notes;
    std::vector<Setting> settings;
};

inline constexpr const char* factoryAuthor = "Quenlor";

/** The factory bank, in the order the sounds were made. */
const std::vector<FactorySound>& factorySounds();
} // namespace nemora::factory
