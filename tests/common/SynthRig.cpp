/*
 * Plays the synthesiser's voices without a processor. The constructor builds an MPE synth in
 * legacy mode with the requested voices. render slices a request into blocks for renderBlock.
 * Before each block, renderBlock calls beforeBlock with the running position and pushes the
 * current parameters into every voice. position counts samples across calls, so event times are
 * absolute over the rig's whole life.
 */
#include "common/SynthRig.h"

#include "engine/parameters/ParameterTable.h"

namespace nemora::test
{
VoiceParameters defaultVoiceParameters()
{
    // Each parameter takes its default from the table, looked up by index.
    return readVoiceParameters ([] (int index) { return (float) parameterTable[index].def; });
}

SynthRig::SynthRig (int numVoices, int voiceLimit, bool mono, double sampleRate, int size)
    : blockSize (size)
{
    // Legacy mode with a pitch-bend range of 2 semitones over MIDI channels 1 to 16; the Range's
    // end is exclusive.
    synth.enableLegacyMode (2, juce::Range<int> (1, 17));
    synth.setPitchbendTrackingMode (juce::MPEInstrument::allNotesOnChannel);
    synth.setCurrentPlaybackSampleRate (sampleRate);

    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new SynthVoiceMPE());

    // voice(i) reaches the voices just added, and each is prepared with the rig's rate, block size
    // and mono setting.
    for (int i = 0; i < numVoices; ++i)
        voice (i).prepareVoice (sampleRate, blockSize, 2, mono);

    synth.voiceLimit = voiceLimit;
    synth.setMono (mono);
}

int SynthRig::numActiveVoices()
{
    int count = 0;

    for (int i = 0; i < synth.getNumVoices(); ++i)
        count += synth.getVoice (i)->isActive() ? 1 : 0;

    return count;
}

void SynthRig::renderBlock (juce::AudioBuffer<float>& block, const juce::MidiBuffer& midi)
{
    // Denormals are flushed to zero only while this block renders.
    juce::ScopedNoDenormals noDenormals;

    if (beforeBlock)
        beforeBlock (position);

    for (int i = 0; i < synth.getNumVoices(); ++i)
        voice (i).applyParameters (parameters, block.getNumSamples());

    block.clear();
    synth.renderBlock (block, midi, block.getNumSamples());
    position += block.getNumSamples();
}

juce::AudioBuffer<float> SynthRig::render (int numSamples, const std::vector<std::pair<int, juce::MidiMessage>>& events)
{
    juce::AudioBuffer<float> output (2, numSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (blockSize, numSamples - done);
        block.setSize (2, n, false, false, true);
        midi.clear();

        for (const auto& [at, message] : events)
            if (at >= position && at < position + n)
                midi.addEvent (message, at - position);

        renderBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, done, block, channel, 0, n);

        done += n;
    }

    return output;
}
} // namespace nemora::test
