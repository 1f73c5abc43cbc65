#pragma once

#include "common/TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace nemora::host
{
/** A MIDI event at an absolute sample position of a render. */
struct TimedEvent
{
    int sample;
    juce::MidiMessage message;
};

/** The plug-in's own automatable parameters (without the wrapper's bypass), in host order:
    the parameter table's. */
juce::Array<juce::AudioProcessorParameter*> automatableParameters (juce::AudioPluginInstance& plugin);

/** The plug-in's parameter of that name, as the host knows it; nullptr when there is none. */
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name);

/** Sets parameter `index` of the parameter table to its unnormalised `value`, through the host
    (the plug-in reads the number at the start of a text as an unnormalised value). */
void setParameter (juce::AudioPluginInstance& plugin, int index, float value);

/** A held note whose output is the carrier sine alone, at the pitch "End" sets (0.5: the
    note's own): the gate at Width 0 never holds it, and Mod Mix 0 leaves the gate out. */
void useBareCarrier (juce::AudioPluginInstance& plugin);

/** The note that sounds 220 Hz. */
constexpr int bareNote = 57;

/** Renders numSamples through the plug-in as a host does, in blocks: block k holds
    `blockSizeAt (k)` samples (at most `largestBlock`; the last is cut to what is left). Each
    event goes to the block that holds it; `beforeBlock`, when given, is called with each block's
    first sample before it renders, and `head`, when given, moves on after each block. Returns
    the stereo output. */
juce::AudioBuffer<float> renderBlocks (juce::AudioPluginInstance& plugin, int numSamples, int largestBlock,
                                       const std::function<int (int)>& blockSizeAt,
                                       const std::vector<TimedEvent>& events,
                                       nemora::test::TestPlayHead* head = nullptr,
                                       const std::function<void (int)>& beforeBlock = {});
} // namespace nemora::host
