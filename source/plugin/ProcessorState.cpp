#include "plugin/RarorAvezaAudioProcessor.h"

#include "engine/tempo/SharedTempoFile.h"
#include "platform/FailureReporter.h"
#include "presets/UntrustedXml.h"

namespace
{
/** The XML of a state block as copyXmlToBinary writes it: "VC2!", the text's length as a
    little-endian 32-bit number, the text and a zero. JUCE's getXmlFromBinary reads the same
    layout but hands broken UTF-8 to a parser that then reads past the block's end. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != juce::ByteOrder::littleEndianInt ("VC2!"))
        return {};

    // A stored length of 0 or above 2^31 holds no text.
    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (storedLength <= 0)
        return {};

    // The text is plain UTF-8, as JUCE reads it; the parser would step over a byte-order mark.
    const auto* text = bytes + headerSize;
    const auto textSize = juce::jmin (sizeInBytes - headerSize, storedLength);

    if ((textSize >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (text)
                           || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (text)))
        || (textSize >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text)))
        return {};

    return quenlor::parseUntrustedXml (text, (size_t) textSize);
}
} // namespace

void RarorAvezaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = presetManager.copyLiveState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);

    saveSharedBpm();
}

void RarorAvezaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block that does not parse (foreign, truncated, random) leaves everything but the tempo.
    if (const auto xml = readStateXml (data, sizeInBytes))
    {
        const auto tree = juce::ValueTree::fromXml (*xml);

        if (tree.isValid())
        {
            presetManager.replaceLiveState (tree);
            presetManager.resetCurrentToState (tree);
            outputStage.settleGlidesAtNextBlock();
        }
    }

    loadSharedBpm();
}

void RarorAvezaAudioProcessor::setInternalBpm (float bpm)
{
    if (internalBpm.exchange (bpm) != bpm)
        tempoToShare = TempoToShare::replace;

    saveSharedBpm();
}

void RarorAvezaAudioProcessor::saveSharedBpm()
{
    if (tempoToShare == TempoToShare::none)
        return;

    const auto file = SharedTempoFile::getFile();

    // The file is never made empty first (another instance could read that as no tempo): a
    // missing one is made whole by the write. Only a file that could not be made at all is
    // reported; a failed rewrite of an existing one leaves the old tempo, silently, and is
    // tried again at the next state save.
    const auto existed = file.exists();
    const auto bpm = internalBpm.load();
    const auto written = file.getParentDirectory().createDirectory().wasOk()
                      && (tempoToShare == TempoToShare::replace ? SharedTempoFile::write (file, bpm)
                                                                : SharedTempoFile::create (file, bpm));

    if (written)
        tempoToShare = TempoToShare::none;
    else if (! existed)
        quenlor::FailureReporter::report (dataFolderPath, "Cannot save internalBPMShared.txt");
}

void RarorAvezaAudioProcessor::loadSharedBpm()
{
    const auto file = SharedTempoFile::getFile();
    internalBpm.store (SharedTempoFile::read (file));

    // The tempo is now the file's; a missing file gets this instance's fallback at the next
    // save, while one that holds something unreadable is left as it is.
    tempoToShare = file.exists() ? TempoToShare::none : TempoToShare::whenMissing;
}
