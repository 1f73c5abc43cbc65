#pragma once

#include "engine/GinSynthesiserVoice.h"

namespace gin
{
/** The instrument's synthesiser: MPE in legacy mode, poly with a voice limit and stealing,
    or mono with a stack of held notes. */
class Synthesiser : public juce::MPESynthesiser
{
public:
    Synthesiser() = default;
    ~Synthesiser() override = default;

    /** Renders one block: the events of `midi` in [0, numSamples) reach handleMidiEvent at
        their sample positions, and the voices render between them. */
    void renderBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, int numSamples);

    void handleMidiEvent (const juce::MidiMessage& m) override;

    /** The lock that guards the voice list (taken to fetch, add and delete voices). */
    const juce::CriticalSection& getVoicesLock() const noexcept { return voicesLock; }

    /** Active voices that have not been stolen. */
    int countActiveVoices() const;

    /** Voices that may sound before a new note steals one. */
    int voiceLimit = 32;

    /** Mono mode: the first voice follows the stack of held notes. */
    bool mono = false;

private:
    juce::MidiBuffer eventCopy;
    juce::Array<juce::MPENote> noteStack;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synthesiser)
};
} // namespace gin
