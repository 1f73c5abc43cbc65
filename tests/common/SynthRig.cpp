#include "common/SynthRig.h"

#include "engine/ParameterTable.h"

namespace nemora::test
{
VoiceParameters defaultVoiceParameters()
{
    const auto d = [] (int index) { return (float) parameterTable[index].def; };

    VoiceParameters p;
    p.attack = d (param::attack1);
    p.decay = d (param::decay1);
    p.sustain = d (param::sustain1);
    p.release = d (param::release1);
    p.velo = d (param::velocity1);
    p.gain = d (param::volume1);
    p.bandFilter = d (param::bpfilter1);
    p.reso = d (param::qafilter1);
    p.sat = d (param::crap);
    p.pitchTrack = d (param::md1);
    p.width = d (param::hr1);
    p.pitch = d (param::qt1);
    p.start = d (param::ps1);
    p.end = d (param::pe1);
    p.time = d (param::pt1);
    p.lfoWave = d (param::lfowave);
    p.lfoRate = d (param::lforate);
    p.lfoPitchDepth = d (param::lfoend);
    p.lfoDepth2 = d (param::lfoquantize);
    p.lfoMixDepth = d (param::lfomix);
    p.lfoGainDepth = d (param::lfovolume);
    p.lfoShiftDepth = d (param::lfoshift);
    p.fastEnv = d (param::squaredenv);
    p.send2Width = d (param::lfo2quantize);
    p.envHar = d (param::env2harmonics);
    p.oversampled = d (param::oversmpld);
    p.beating = d (param::oscfix);
    p.keyNum = d (param::keyxtrack);
    p.gainAtKey = d (param::gainatkey);
    p.veloHar = d (param::velo2harmonics);
    p.modMix = d (param::pl1);
    p.shift = d (param::fffilter1);
    p.envFilter = d (param::envfilter1);
    p.noise = d (param::ss1);
    p.noiseVol = d (param::sv1);
    p.glide = d (param::gliderate);
    p.pitchBend = d (param::pbrange);
    return p;
}

SynthRig::SynthRig (int numVoices, int voiceLimit, bool mono, double sampleRate, int size)
    : blockSize (size)
{
    synth.enableLegacyMode (2, juce::Range<int> (1, 17));
    synth.setPitchbendTrackingMode (juce::MPEInstrument::allNotesOnChannel);
    synth.setCurrentPlaybackSampleRate (sampleRate);

    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new SynthVoiceMPE());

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
    juce::ScopedNoDenormals noDenormals;

    if (beforeBlock)
        beforeBlock (position);

    for (int i = 0; i < synth.getNumVoices(); ++i)
        voice (i).applyParameters (parameters);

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
