/*
 * Loads the first plug-in type a VST3 bundle declares and prepares it to play at the given rate
 * and block size; also turns a tool's first command-line argument into the bundle's file.
 */
#include "Vst3Loading.h"

#include <cstdio>

namespace nemora::host
{
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
    {
        error = "no plug-in in " + bundle.getFullPathName();
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);

    // On failure, error keeps the text that createInstanceFromDescription set.
    if (instance == nullptr)
        return nullptr;

    // Every bus is enabled before prepareToPlay, so blocks carry all the plug-in's channels.
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

std::optional<juce::File> bundleArgument (int argc, char** argv, const char* usage)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s\n", usage);
        return std::nullopt;
    }

    // A relative path resolves against the working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
}
} // namespace nemora::host
