/*
 * Runs the instrument's voices on top of the framework's MPE synthesiser. Under the voice lock,
 * each new note goes either to mono handling or to poly handling. In mono, a stack of held notes
 * drives the first voice, which retriggers legato on the newest note. In poly, a free voice is
 * taken; a voice is stolen when none is free, or when the number of sounding unstolen voices has
 * reached the limit. A stolen voice that is tailing off is marked, so it is neither counted nor
 * stolen again. Voices come from a pool, and the list only borrows them.
 */
#include "engine/GinSynthesiser.h"

namespace gin
{
namespace
{
SynthesiserVoice* asGinVoice (juce::MPESynthesiserVoice* voice) noexcept
{
    // Null for voices of any other type; each caller skips or tests for it.
    return dynamic_cast<SynthesiserVoice*> (voice);
}

bool isStolen (const juce::MPESynthesiserVoice* voice) noexcept
{
    // A voice of another type never counts as stolen.
    const auto* ginVoice = dynamic_cast<const SynthesiserVoice*> (voice);
    return ginVoice != nullptr && ginVoice->stolen;
}

/** Insertion sort by note-on time: stable, and without the buffer that std::stable_sort takes. */
void sortOldestFirst (juce::Array<SynthesiserVoice*>& candidates) noexcept
{
    for (int i = 1; i < candidates.size(); ++i)
    {
        auto* voice = candidates.getUnchecked (i);
        int j = i;

        // The comparison is strict, so voices with equal note-on times keep their order: times 5,
        // 3, 3 sort to 3, 3, 5 with the two 3s unswapped.
        for (; j > 0 && candidates.getUnchecked (j - 1)->noteOnTime > voice->noteOnTime; --j)
            candidates.setUnchecked (j, candidates.getUnchecked (j - 1));

        candidates.setUnchecked (j, voice);
    }
}

bool isReleased (const SynthesiserVoice* voice) noexcept
{
    // Released means the key is up; the voice may still be sounding its tail.
    return voice->getCurrentlyPlayingNote().keyState == juce::MPENote::off;
}
} // namespace

Synthesiser::Synthesiser()
{
    // Room for the largest pool and for a full keyboard of held notes on every channel, so
    // that playing does not allocate.
    noteStack.ensureStorageAllocated (maxHeldNotes);
    // Reserved so the stealing search and the per-block event copy do not allocate while playing.
    stealCandidates.ensureStorageAllocated (128);
    eventCopy.ensureSize (8192);
}

Synthesiser::~Synthesiser()
{
    // The pool owns the voices that the list borrows.
    if (! voicePool.isEmpty())
        voices.clearQuick (false);
}

void Synthesiser::addVoiceToPool (SynthesiserVoice* newVoice)
{
    // The pool and voices added directly must not be mixed, since the destructor leaves pool
    // voices undeleted.
    jassert (voices.isEmpty() || ! voicePool.isEmpty()); // no voices of addVoice's among them

    voicePool.add (newVoice);
    // Keeps the list big enough for the whole pool, so switching the voice count does not grow it.
    voices.ensureStorageAllocated (voicePool.size());
}

void Synthesiser::useVoicesFromPool (int count)
{
    const juce::ScopedLock sl (voicesLock);

    // Voices are not deleted here, because the pool still owns them.
    voices.clearQuick (false);

    // The count is capped at the pool size: asking for 40 voices from a pool of 32 gives 32. Each
    // voice taken is reset and given the current sample rate.
    for (int i = 0; i < juce::jmin (count, voicePool.size()); ++i)
    {
        auto* voice = voicePool.getUnchecked (i);
        voice->resetToNewVoice();
        voice->setCurrentSampleRate (getSampleRate());
        voices.add (voice);
    }
}

void Synthesiser::setMono (bool shouldBeMono) noexcept
{
    // Changing mode drops the held stack, since its notes belong to the other mode; setting the
    // same mode keeps it.
    if (shouldBeMono != mono)
        noteStack.clearQuick();

    mono = shouldBeMono;
}

SynthesiserVoice* Synthesiser::firstVoice() const noexcept
{
    return voices.isEmpty() ? nullptr : asGinVoice (voices.getFirst());
}

//==============================================================================
void Synthesiser::noteAdded (juce::MPENote newNote)
{
    const juce::ScopedLock sl (voicesLock);

    if (mono)
        addMonoNote (newNote);
    else
        addPolyNote (newNote);
}

void Synthesiser::addMonoNote (juce::MPENote newNote)
{
    // The note is stacked even when there is no voice, so its release can still be found later.
    noteStack.add (newNote);

    auto* voice = firstVoice();

    if (voice == nullptr)
        return;

    if (voice->isActive())
    {
        // An active voice takes the new note and retriggers instead of starting again, which makes
        // the move legato.
        voice->setCurrentlyPlayingNote (newNote);
        voice->retriggerNote();
    }
    else
    {
        startVoice (voice, newNote);
    }
}

void Synthesiser::addPolyNote (juce::MPENote newNote)
{
    auto* freeVoice = findFreeVoice (newNote, false);

    if (freeVoice == nullptr)
    {
        // No voice is free: the new note takes the voice that is stolen, at once, rather than
        // cutting a note and staying silent.
        if (auto* stolenVoice = findVoiceToSteal (newNote))
            startVoice (stolenVoice, newNote);

        return;
    }

    // A free voice exists, but the limit is already reached. One sounding voice is released with a
    // tail and marked stolen, so the count stays at the limit. With a limit of 32 and 32 counted
    // voices, one tails off while the new note starts.
    if (countActiveVoices() >= voiceLimit)
    {
        if (auto* stolenVoice = asGinVoice (findVoiceToSteal (newNote)))
        {
            stolenVoice->stolen = true;
            stolenVoice->noteStopped (true);
        }
    }

    startVoice (freeVoice, newNote);
}

void Synthesiser::noteReleased (juce::MPENote finishedNote)
{
    const juce::ScopedLock sl (voicesLock);

    // The stack is updated first. After a legato move, the mono voice plays a different note ID,
    // so the loop below does not stop it.
    if (mono)
        retriggerHeldNoteLegato (finishedNote);

    for (auto* voice : voices)
        if (voice->isActive() && voice->getCurrentlyPlayingNote().noteID == finishedNote.noteID)
            stopVoice (voice, finishedNote, true);
}

void Synthesiser::retriggerHeldNoteLegato (juce::MPENote finishedNote)
{
    int index = -1;

    for (int i = 0; i < noteStack.size(); ++i)
    {
        if (noteStack.getReference (i).noteID == finishedNote.noteID)
        {
            index = i;
            break;
        }
    }

    if (index < 0)
        return;

    // Only releasing the newest note changes what the voice plays.
    const bool wasNewest = index == noteStack.size() - 1;
    noteStack.remove (index);

    auto* voice = firstVoice();

    if (voice == nullptr)
        return;

    if (noteStack.isEmpty())
    {
        // The last held key is up, so the voice is released with its tail.
        if (voice->isActive())
            stopVoice (voice, finishedNote, true);

        return;
    }

    // Releasing an older held note changes nothing audible.
    if (! wasNewest)
        return;

    const auto top = noteStack.getLast();

    if (voice->isActive())
    {
        voice->setCurrentlyPlayingNote (top);
        voice->retriggerNote();
    }
    else
    {
        startVoice (voice, top);
    }
}

//==============================================================================
void Synthesiser::handleMidiEvent (const juce::MidiMessage& m)
{
    MPESynthesiser::handleMidiEvent (m);

    // Controllers 123 (all notes off) and 120 (all sound off) both release every voice with its
    // tail, after the base class has handled the message.
    if (m.isController() && (m.getControllerNumber() == 123 || m.getControllerNumber() == 120))
        turnOffAllVoices (true);
}

void Synthesiser::turnOffAllVoices (bool allowTailOff)
{
    {
        const juce::ScopedLock sl (voicesLock);

        for (auto* voice : voices)
        {
            if (auto* ginVoice = asGinVoice (voice))
            {
                auto note = ginVoice->getCurrentlyPlayingNote();
                // Each note is marked as released with velocity 64, so stealing sees these voices
                // as released while they tail off.
                note.noteOffVelocity = juce::MPEValue::from7BitInt (64);
                note.keyState = juce::MPENote::off;
                ginVoice->setCurrentlyPlayingNote (note);
            }

            voice->noteStopped (allowTailOff);
        }
    }

    // The stack goes first: releasing the instrument's notes must not retrigger the mono voice
    // on notes that nobody holds any more.
    noteStack.clearQuick();
    instrument.releaseAllNotes();
}

int Synthesiser::countActiveVoices() const
{
    int count = 0;

    // Stolen voices still tailing off are left out, so the limit counts only notes that are meant
    // to sound.
    for (auto* voice : voices)
        if (voice->isActive() && ! isStolen (voice))
            ++count;

    return count;
}

//==============================================================================
juce::MPESynthesiserVoice* Synthesiser::findVoiceToSteal (juce::MPENote note) const
{
    // Protect the lowest and highest held notes; otherwise take the oldest.
    stealCandidates.clearQuick();
    // Only notes still held can be the lowest or highest; released voices are candidates but are
    // never protected.
    SynthesiserVoice* low = nullptr;
    SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        auto* candidate = asGinVoice (voice);

        if (candidate == nullptr || ! candidate->isActive() || candidate->stolen)
            continue;

        stealCandidates.add (candidate);

        if (isReleased (candidate))
            continue;

        const auto noteNumber = candidate->getCurrentlyPlayingNote().initialNote;

        if (low == nullptr || noteNumber < low->getCurrentlyPlayingNote().initialNote)
            low = candidate;

        if (top == nullptr || noteNumber > top->getCurrentlyPlayingNote().initialNote)
            top = candidate;
    }

    sortOldestFirst (stealCandidates);

    // A single held voice is protected only as the lowest, so the final fallback returns it.
    if (top == low)
        top = nullptr;

    const auto unprotected = [&] (const SynthesiserVoice* v) { return v != low && v != top; };

    // A repeated key takes back the voice already playing that key before anything else is tried.
    if (note.isValid())
        for (auto* candidate : stealCandidates)
            if (candidate->getCurrentlyPlayingNote().initialNote == note.initialNote)
                return candidate;

    // After that, unprotected voices are tried oldest first: first released ones, then ones held
    // only by sustain, then any. With no candidate left, the highest held note is taken before the
    // lowest. For held notes 60, 64 and 67, none released, 64 is taken. The result is null only
    // when no active unstolen voice exists.
    for (auto* candidate : stealCandidates)
        if (unprotected (candidate) && isReleased (candidate))
            return candidate;

    for (auto* candidate : stealCandidates)
    {
        const auto keyState = candidate->getCurrentlyPlayingNote().keyState;

        if (unprotected (candidate) && keyState != juce::MPENote::keyDown && keyState != juce::MPENote::keyDownAndSustained)
            return candidate;
    }

    for (auto* candidate : stealCandidates)
        if (unprotected (candidate))
            return candidate;

    return top != nullptr ? top : low;
}

//==============================================================================
void Synthesiser::renderBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, int numSamples)
{
    // Only the events in [0, numSamples) are copied, at their own positions, into the buffer
    // reserved in the constructor; that buffer is reused for every block.
    eventCopy.clear();
    eventCopy.addEvents (midi, 0, numSamples, 0);
    renderNextBlock (audio, eventCopy, 0, numSamples);
}
} // namespace gin
