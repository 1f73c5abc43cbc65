/*
 * Drives a loaded plug-in the way a host does. Parameters are looked up by position among the
 * automatable ones and set through setUnnormalisedValue, and audio is rendered block by block,
 * with each MIDI event moved into the block that holds it. setParameter and useBareCarrier only
 * reach the right parameter while automatableParameters keeps the parameter table's order.
 */
#include "BlockRender.h"

#include "HostParameterValue.h"

namespace nemora::host
{
juce::Array<juce::AudioProcessorParameter*> automatableParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;

    // The VST3 wrapper adds a bypass parameter of its own; hosts know it as such.
    for (auto* parameter : plugin.getParameters())
        if (parameter->isAutomatable() && parameter != plugin.getBypassParameter())
            result.add (parameter);

    return result;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : automatableParameters (plugin))
        if (parameter->getName (128) == name)
            return parameter;

    return nullptr;
}

void setParameter (juce::AudioPluginInstance& plugin, int index, float value)
{
    setUnnormalisedValue (*automatableParameters (plugin)[index], index, value);
}

void useBareCarrier (juce::AudioPluginInstance& plugin)
{
    setParameter (plugin, param::md1, 1.0f);
    setParameter (plugin, param::hr1, 0.0f);
    setParameter (plugin, param::pl1, 0.0f);
    setParameter (plugin, param::sustain1, 1.0f);
    setParameter (plugin, param::pe1, 0.5f);
}

juce::AudioBuffer<float> renderBlocks (juce::AudioPluginInstance& plugin, int numSamples, int largestBlock,
                                       const std::function<int (int)>& blockSizeAt,
                                       const std::vector<TimedEvent>& events,
                                       nemora::test::TestPlayHead* head,
                                       const std::function<void (int)>& beforeBlock)
{
    juce::AudioBuffer<float> output (2, numSamples), block (2, largestBlock);
    juce::MidiBuffer midi;

    // k counts blocks for blockSizeAt, and done counts the samples already rendered.
    for (int done = 0, k = 0; done < numSamples; ++k)
    {
        // The last block is cut to what is left. For example, 1000 samples in blocks of 512 give
        // blocks of 512 and then 488.
        const int n = juce::jmin (blockSizeAt (k), numSamples - done);
        // With avoidReallocating, the buffer keeps its largestBlock allocation while n stays
        // within it.
        block.setSize (2, n, false, false, true);
        midi.clear();

        // Event positions are absolute, so they are shifted to be block-relative. Events at or
        // past numSamples never reach a block.
        for (const auto& event : events)
            if (event.sample >= done && event.sample < done + n)
                midi.addEvent (event.message, event.sample - done);

        // Runs before processBlock, so any change made here already applies to this block.
        if (beforeBlock)
            beforeBlock (done);

        plugin.processBlock (block, midi);

        // The play head moves on only after the block, so each block sees the position of its own
        // first sample.
        if (head != nullptr)
            head->advance (n, plugin.getSampleRate());

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, done, block, channel, 0, n);

        done += n;
    }

    return output;
}
} // namespace nemora::host
