#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace nemora::host
{
/** The first plug-in of a VST3 bundle, loaded as a host loads it and prepared for the given rate
    and block size; nullptr (with the reason in `error`) when it does not load. */
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error);
} // namespace nemora::host
