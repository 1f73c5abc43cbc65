#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace nemora::host
{
/** The first plug-in of a VST3 bundle, loaded as a host loads it and prepared for the given rate
    and block size; nullptr (with the reason in `error`) when it does not load. */
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error);

/** The bundle a measuring tool was given as its first argument (a path from the working folder);
    nothing, after printing the tool's `usage`, when none was given. */
std::optional<juce::File> bundleArgument (int argc, char** argv, const char* usage);
} // namespace nemora::host
