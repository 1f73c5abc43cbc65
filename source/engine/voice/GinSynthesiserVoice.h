#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace gin
{
/** The voice base of the instrument: the framework's MPE voice with a stolen flag and a
    retrigger that restarts the envelope without restarting the oscillator. */
class SynthesiserVoice : public juce::MPESynthesiserVoice
{
public:
    /** Set by the synthesiser when it steals the voice; cleared by the next note start. */
    bool stolen = false;

    /** Restarts the envelope on the note now set as the playing note (mono legato). */
    virtual void retriggerNote() = 0;
    virtual float getCurrentNote() = 0;

    /** Silences the voice and returns it to the state of a newly built one (the synthesiser
        calls it when it takes the voice from its pool into use). Allocation-free. */
    virtual void resetToNewVoice() noexcept = 0;

    /** Lets the synthesiser hand the voice a note without starting it (retrigger, release,
        turning all voices off); the framework keeps this member to its own synthesiser. */
    void setCurrentlyPlayingNote (juce::MPENote note) noexcept { currentlyPlayingNote = note; }
};
} // namespace gin
