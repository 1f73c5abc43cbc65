#include "engine/RarorAvezaAudioProcessor.h"

// Placeholder arpeggiator: it takes the played notes out of the buffer and plays nothing,
// until the arpeggiator is built.
void RarorAvezaAudioProcessor::processArpeggiator (int, juce::MidiBuffer& midi)
{
    midi.clear();
}

void RarorAvezaAudioProcessor::processHostArpeggiator (int, juce::MidiBuffer& midi)
{
    midi.clear();
}
