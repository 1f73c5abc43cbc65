#include "engine/GinSynthesiser.h"

namespace gin
{
void Synthesiser::renderBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, int numSamples)
{
    eventCopy.clear();
    eventCopy.addEvents (midi, 0, numSamples, 0);
    renderNextBlock (audio, eventCopy, 0, numSamples);
}

void Synthesiser::handleMidiEvent (const juce::MidiMessage& m)
{
    MPESynthesiser::handleMidiEvent (m);

    if (m.isController() && (m.getControllerNumber() == 123 || m.getControllerNumber() == 120))
        turnOffAllVoices (true);
}

int Synthesiser::countActiveVoices() const
{
    int count = 0;

    for (auto* voice : voices)
        if (voice->isActive() && ! static_cast<const SynthesiserVoice*> (voice)->stolen)
            ++count;

    return count;
}
} // namespace gin
