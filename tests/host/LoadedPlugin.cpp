/*
 * Helpers shared by the host tests: they find and load the VST3 bundle, render through an
 * instance, check samples, and reach into saved state. Host state is opened in layers. The binary
 * is turned into the host's XML, the base64 text of its IComponent child becomes the component
 * chunk, and the plug-in's own block at the front of that chunk is parsed as XML. editPluginState
 * reverses those layers after an edit. It keeps whatever bytes followed the plug-in's block
 * unchanged.
 */
#include "LoadedPlugin.h"

#include "HostParameterValue.h"
#include "Vst3Loading.h"

#include <gtest/gtest.h>

namespace nemora::host
{
// A non-empty environment value wins. An unset or empty one falls back to the path fixed at build
// time.
juce::File getBundle()
{
    // Another build's bundle may be named for a comparison of the same tests through it.
    if (const auto other = juce::SystemStats::getEnvironmentVariable ("NEMORA_HOST_TEST_BUNDLE", {}); other.isNotEmpty())
        return juce::File (other);

    return juce::File (NEMORA_VST3_BUNDLE);
}

juce::OwnedArray<juce::PluginDescription> describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    // The array stays empty when the path holds no VST3 type the format recognises.
    format.findAllTypesForFile (descriptions, getBundle().getFullPathName());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = loadVst3 (getBundle(), sampleRate, blockSize, error);

    // Only a non-fatal failure is recorded and null is returned, so callers check the result
    // themselves before using it.
    if (instance == nullptr)
        ADD_FAILURE() << "plug-in did not load: " << error;

    return instance;
}

void setParameterText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    // The text is first mapped to a normalised value by the parameter's own parser. That value is
    // then sent as if the host had set it.
    parameter.setValueNotifyingHost (parameter.getValueForText (text));
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                 const std::vector<TimedEvent>& events)
{
    // Every block has the same size; only the final block can be shorter, when numSamples is not a
    // multiple of blockSize.
    return renderBlocks (plugin, numSamples, blockSize, [blockSize] (int) { return blockSize; }, events);
}

bool allFiniteAndNormal (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (channel, i);

            // Stops at the first NaN, infinity or subnormal sample. A buffer with no channels or
            // no samples counts as true.
            if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                return false;
        }

    return true;
}

namespace
{
constexpr const char* componentTag = "IComponent";

/** The component's chunk, decoded from the host state. */
juce::MemoryBlock componentChunk (const juce::XmlElement& hostXml)
{
    juce::MemoryBlock chunk;

    // When the child is missing, the chunk stays empty, and every later step finds no plug-in
    // block.
    if (auto* component = hostXml.getChildByName (componentTag))
        chunk.fromBase64Encoding (component->getAllSubText());

    return chunk;
}

/** Bytes of the plug-in's own "VC2!" block at the start of the chunk (0 when there is none). */
size_t pluginBlockSize (const juce::MemoryBlock& chunk)
{
    // Chunks shorter than 9 bytes, or not starting with the four-byte tag, give 0. Parsing zero
    // bytes then yields no XML.
    if (chunk.getSize() < 9 || std::memcmp (chunk.getData(), "VC2!", 4) != 0)
        return 0;

    const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4);
    // The block length is read as a little-endian 32-bit value at byte 4, and 9 is added. For
    // example, 100 gives 109. The result is capped at the chunk's size, so a length that claims
    // too much never reads past the end.
    return juce::jmin (chunk.getSize(), (size_t) length + 9);
}
} // namespace

std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState)
{
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (hostXml == nullptr)
        return nullptr;

    const auto chunk = componentChunk (*hostXml);
    // Only the plug-in's block is parsed, so the bytes the wrapper appended after it are left
    // alone.
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) pluginBlockSize (chunk));
}

juce::MemoryBlock editPluginState (const juce::MemoryBlock& hostState, const std::function<void (juce::XmlElement&)>& edit)
{
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    // An empty block is returned whenever any layer fails to parse. Callers can test for this with
    // getSize().
    if (hostXml == nullptr)
        return {};

    const auto chunk = componentChunk (*hostXml);
    const auto ownSize = pluginBlockSize (chunk);
    auto pluginXml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) ownSize);
    if (pluginXml == nullptr)
        return {};

    edit (*pluginXml);

    // The plug-in's edited block, then whatever the wrapper had appended after it.
    juce::MemoryBlock newChunk;
    // Re-serialising writes a new header whose length matches the edited XML. The size of the
    // plug-in block may therefore change, while the appended bytes are copied after it unchanged.
    juce::AudioProcessor::copyXmlToBinary (*pluginXml, newChunk);
    newChunk.append (static_cast<const char*> (chunk.getData()) + ownSize, chunk.getSize() - ownSize);

    auto* component = hostXml->getChildByName (componentTag);
    // Removing the old text before adding the new keeps only one base64 payload in the element.
    component->deleteAllTextElements();
    component->addTextElement (newChunk.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*hostXml, result);
    return result;
}
} // namespace nemora::host
