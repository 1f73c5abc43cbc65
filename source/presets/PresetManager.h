#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quenlor
{
/** The preset store and current-preset tracker of the instrument. */
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& parameterTree);

    /** Reads the product folder into the preset list. */
    void scanPresets();

    /** After a state restore: no preset is current, the current record comes from `state`. */
    void resetCurrentToState (const juce::ValueTree& state);

private:
    juce::AudioProcessorValueTreeState& parameters;
};
} // namespace quenlor
