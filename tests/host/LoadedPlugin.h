#pragma once

#include "BlockRender.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace nemora::host
{
/** The built Nemora.vst3, as a VST3 host sees it (or the bundle that the environment variable
    NEMORA_HOST_TEST_BUNDLE names, to run the same tests through another build). */
juce::File getBundle();

/** The descriptions the VST3 format finds in the bundle. */
juce::OwnedArray<juce::PluginDescription> describeBundle();

/** A fresh instance of the plug-in, prepared for the given rate and block size. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize);

/** Sets a parameter by its text value through the host interface. */
void setParameterText (juce::AudioProcessorParameter& parameter, const juce::String& text);

/** The plug-in's state block. */
juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin);

/** Renders numSamples through the plug-in in blocks of blockSize, delivering each event in
    the block that holds it; returns the stereo output. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                 const std::vector<TimedEvent>& events);

/** True when every sample is finite and no sample is a denormal. */
bool allFiniteAndNormal (const juce::AudioBuffer<float>& buffer);

/** Edits the plug-in's own XML state inside a host state block: the VST3 host wraps the
    component's state (the plug-in's "VC2!" block, plus what the wrapper appends after it) in
    XML of its own. Returns the edited host state. */
juce::MemoryBlock editPluginState (const juce::MemoryBlock& hostState, const std::function<void (juce::XmlElement&)>& edit);

/** The plug-in's own XML state inside a host state block, or nullptr. */
std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState);
} // namespace nemora::host
