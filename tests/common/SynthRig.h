#pragma once

#include "engine/voice/GinSynthesiser.h"
#include "engine/voice/SynthVoiceMPE.h"
#include "engine/voice/VoiceParameters.h"

#include <functional>
#include <vector>

namespace nemora::test
{
/** The voice parameters at the parameter table's defaults. */
VoiceParameters defaultVoiceParameters();

/** A synthesiser with real voices, set up as the processor sets it up (legacy mode over
    channels 1 to 16), rendered in blocks without the output stages, so that voice levels can
    be measured exactly. Every block pushes `parameters` into every voice first. */
class SynthRig
{
public:
    SynthRig (int numVoices, int voiceLimit, bool mono, double sampleRate = 44100.0, int blockSize = 512);

    /** Renders numSamples, with each MIDI event at its absolute sample position. */
    juce::AudioBuffer<float> render (int numSamples, const std::vector<std::pair<int, juce::MidiMessage>>& events = {});

    /** Renders one block that starts at the rig's present position. */
    void renderBlock (juce::AudioBuffer<float>& block, const juce::MidiBuffer& midi);

    SynthVoiceMPE& voice (int index) { return *dynamic_cast<SynthVoiceMPE*> (synth.getVoice (index)); }
    int numActiveVoices();

    gin::Synthesiser synth;
    VoiceParameters parameters = defaultVoiceParameters();

    /** Called at the start of every block, before the push (to change parameters mid-render). */
    std::function<void (int blockStart)> beforeBlock;

private:
    int blockSize;
    int position = 0;
};
} // namespace nemora::test
