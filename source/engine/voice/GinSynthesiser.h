#pragma once

#include "engine/voice/GinSynthesiserVoice.h"
#include "engine/voice/InstrumentNoteReserve.h"

#include <vector>

namespace gin
{
/** The instrument's synthesiser: MPE in legacy mode, poly with a voice limit and stealing,
    or mono with a stack of held notes that the first voice follows. */
class Synthesiser : public juce::MPESynthesiser
{
public:
    Synthesiser();
    ~Synthesiser() override;

    //==============================================================================
    /** Adds a voice to the pool (message thread). The synthesiser owns the pool's voices, and
        its voice list is always the front of the pool (useVoicesFromPool), so that the number
        of voices can change on the audio thread without building or deleting one. A
        synthesiser takes its voices either all from the pool or all through addVoice. */
    void addVoiceToPool (SynthesiserVoice* newVoice);

    /** The framework's addVoice, for voices of this kind only: every voice of the synthesiser
        is a SynthesiserVoice, and it never has to find out which are. */
    void addVoice (SynthesiserVoice* newVoice) { MPESynthesiser::addVoice (newVoice); }

    int getPoolSize() const noexcept { return voicePool.size(); }
    SynthesiserVoice* getPoolVoice (int index) const noexcept { return voicePool[index]; }

    /** Under the voice lock, the voice list becomes the first `count` voices of the pool (at
        most all of them), each silenced and returned to the state of a new voice that has been
        told the sample rate, as addVoice tells it. Allocation-free. */
    void useVoicesFromPool (int count);

    /** Changes the number of voices in use without touching the voices that stay: more come
        from the pool as new voices (as useVoicesFromPool gives them); voices beyond `count`
        leave the list once every voice after them is silent, and sound on until then.
        Allocation-free. Returns the number now in use. */
    int resizeVoicesInUse (int count);

    /** Every note ends at once and every voice of the pool returns to the state of a new
        voice that has been told the sample rate (message thread, at prepare): what is played
        next sounds as it would on a new synthesiser. */
    void restart();

    /** Ends, with the quick release of a stolen voice, the notes that no longer fit after a
        change of the voice limit or of mono: those on voices from `voicesInPool` on, in mono
        those on any voice but the first, and in poly the ones stealing would take until no
        more than `voiceLimit` sound. */
    void endNotesThatNoLongerFit (int voicesInPool);

    /** Renders one block: the events of `midi` in [0, numSamples) reach handleMidiEvent at
        their sample positions, and the voices render between them. */
    void renderBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, int numSamples);

    /** Fills the instrument's note list with placeholders, so that it takes and gives back no
        memory while notes start and end (message thread, after legacy mode is enabled). */
    void reserveInstrumentNotes() { noteReserve.fill(); }

    /** The framework's instrument that turns MIDI into notes (read access). */
    const juce::MPEInstrument& getInstrument() const noexcept { return instrument; }

    void handleMidiEvent (const juce::MidiMessage& m) override;
    void turnOffAllVoices (bool allowTailOff) override;

    /** The lock that guards the voice list (taken to fetch, add and delete voices). */
    const juce::CriticalSection& getVoicesLock() const noexcept { return voicesLock; }

    /** Active voices that have not been stolen. */
    int countActiveVoices() const;

    /** Mono mode: the first voice follows the stack of held notes. A change of mode drops the
        stack, whose notes belong to the other mode. */
    void setMono (bool shouldBeMono) noexcept;
    bool isMono() const noexcept { return mono; }

    /** Forgets the held mono notes (when the voices in use change, their voice starts anew). */
    void clearNoteStack() noexcept { noteStack.clear(); }
    int getNoteStackSize() const noexcept { return (int) noteStack.size(); }

    /** Where the stack keeps its notes: reserved once, so that playing does not allocate. */
    const juce::MPENote* getNoteStackStorage() const noexcept { return noteStack.data(); }

    /** Renders the voices of a sub-block in place of the framework's loop, which has each
        active voice add its samples in turn. It runs under the voice lock, and must render
        the same samples; it returns false to leave the sub-block to that loop. */
    class SubBlockRenderer
    {
    public:
        virtual ~SubBlockRenderer() = default;
        virtual bool renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                                   juce::MPESynthesiserVoice* const* voices, int numVoices) noexcept = 0;
    };

    /** The renderer for sub-blocks (nullptr: the framework's loop). Set it before playing. */
    void setSubBlockRenderer (SubBlockRenderer* renderer) noexcept { subBlockRenderer = renderer; }

    /** Voices that may sound before a new note steals one. */
    int voiceLimit = 32;

protected:
    void noteAdded (juce::MPENote newNote) override;
    void noteReleased (juce::MPENote finishedNote) override;
    void notePressureChanged (juce::MPENote changedNote) override;
    void notePitchbendChanged (juce::MPENote changedNote) override;
    void noteTimbreChanged (juce::MPENote changedNote) override;
    void noteKeyStateChanged (juce::MPENote changedNote) override;
    juce::MPESynthesiserVoice* findVoiceToSteal (juce::MPENote noteToStealVoiceFor = juce::MPENote()) const override;
    void renderNextSubBlock (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    using MPESynthesiser::renderNextSubBlock;

private:
    void addMonoNote (juce::MPENote newNote);
    void addPolyNote (juce::MPENote newNote);
    void retriggerHeldNoteLegato (juce::MPENote finishedNote);
    SynthesiserVoice* firstVoice() const noexcept;
    static void releaseQuickly (SynthesiserVoice& voice);

    // A full keyboard of held notes on every channel: the instrument holds no more, so the
    // stack's reserved room (which a vector keeps when it shrinks) always suffices.
    static constexpr size_t maxHeldNotes = 16 * 128;

    juce::OwnedArray<SynthesiserVoice> voicePool;
    InstrumentNoteReserve noteReserve { instrument };
    juce::MidiBuffer eventCopy;
    std::vector<juce::MPENote> noteStack;
    bool mono = false;
    SubBlockRenderer* subBlockRenderer = nullptr;

    // Candidates of findVoiceToSteal, kept so that stealing does not allocate.
    mutable juce::Array<SynthesiserVoice*> stealCandidates;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synthesiser)
};
} // namespace gin
