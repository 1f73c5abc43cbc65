#include "presets/PresetManager.h"

// Placeholder manager: the preset library arrives with its own work.
namespace quenlor
{
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree)
    : parameters (parameterTree)
{
}

void PresetManager::scanPresets() {}

void PresetManager::resetCurrentToState (const juce::ValueTree&) {}
} // namespace quenlor
