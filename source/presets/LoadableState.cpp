/*
 * Turns a stored parameter tree into one the live tree can take. The copy gets the state type as
 * its root, and each ranged parameter's child is checked against its range. A child is added for
 * every ranged parameter the source lacks. Parameters are matched by paramID through a map, and a
 * second copy of that map tracks the ones not yet seen.
 */
#include "presets/LoadableState.h"

#include "presets/PresetIds.h"

#include <cmath>
#include <map>

namespace quenlor
{
namespace
{
float getDefaultValue (const juce::RangedAudioParameter& parameter)
{
    // getDefaultValue is normalised while the child stores the real value, so it is mapped back
    // through the range.
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

/** Gives one child a value that the parameter can take; keeps a usable stored value untouched so
    that the tree round-trips byte for byte. */
void makeValueUsable (juce::ValueTree child, const juce::RangedAudioParameter& parameter)
{
    const auto* stored = child.getPropertyPointer (presetIds::parameterValue);

    if (stored == nullptr)
    {
        child.setProperty (presetIds::parameterValue, getDefaultValue (parameter), nullptr);
        return;
    }

    const auto value = static_cast<double> (*stored);
    const auto& range = parameter.getNormalisableRange();

    // For a range of 0 to 10, a stored 12 becomes 10, -3 becomes 0, and NaN or infinity becomes
    // the default, while 5 stays as written.
    if (! std::isfinite (value))
        child.setProperty (presetIds::parameterValue, getDefaultValue (parameter), nullptr);
    else if (value < range.start || value > range.end)
        child.setProperty (presetIds::parameterValue, juce::jlimit (range.start, range.end, static_cast<float> (value)), nullptr);
}
} // namespace

juce::ValueTree makeLoadableState (const juce::ValueTree& source,
                                   const juce::Identifier& stateType,
                                   const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    juce::ValueTree state (stateType);
    state.copyPropertiesAndChildrenFrom (source, nullptr);

    std::map<juce::String, const juce::RangedAudioParameter*> parametersById;

    for (auto* parameter : parameters)
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            parametersById.emplace (ranged->paramID, ranged);

    // Each parameter found among the children is erased here, so every one left over gets a
    // default child below.
    auto missing = parametersById;

    // JUCE binds a parameter to every child whose "id" names it, whatever the child's type.
    for (auto child : state)
    {
        const auto id = child.getProperty (presetIds::parameterId).toString();

        if (const auto found = parametersById.find (id); found != parametersById.end())
        {
            makeValueUsable (child, *found->second);
            missing.erase (id);
        }
    }

    for (const auto& [id, parameter] : missing)
    {
        juce::ValueTree child (presetIds::parameter);
        child.setProperty (presetIds::parameterId, id, nullptr);
        child.setProperty (presetIds::parameterValue, getDefaultValue (*parameter), nullptr);
        state.appendChild (child, nullptr);
    }

    return state;
}
} // namespace quenlor
