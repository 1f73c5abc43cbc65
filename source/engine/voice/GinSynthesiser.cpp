#include "engine/voice/GinSynthesiser.h"

#include <algorithm>

namespace gin
{
namespace
{
// Every voice of the synthesiser is one of ours: the pool and addVoice take nothing else.
SynthesiserVoice* asGinVoice (juce::MPESynthesiserVoice* voice) noexcept
{
    return static_cast<SynthesiserVoice*> (voice);
}

bool isStolen (const juce::MPESynthesiserVoice* voice) noexcept
{
    return static_cast<const SynthesiserVoice*> (voice)->stolen;
}

/** Insertion sort by note-on time: stable, and without the buffer that std::stable_sort takes. */
void sortOldestFirst (juce::Array<SynthesiserVoice*>& candidates) noexcept
{
    for (int i = 1; i < candidates.size(); ++i)
    {
        auto* voice = candidates.getUnchecked (i);
        int j = i;

        for (; j > 0 && candidates.getUnchecked (j - 1)->noteOnTime > voice->noteOnTime; --j)
            candidates.setUnchecked (j, candidates.getUnchecked (j - 1));

        candidates.setUnchecked (j, voice);
    }
}

bool isReleased (const SynthesiserVoice* voice) noexcept
{
    return voice->getCurrentlyPlayingNote().keyState == juce::MPENote::off;
}
} // namespace

Synthesiser::Synthesiser()
{
    // Room for the largest pool and for a full keyboard of held notes on every channel, so
    // that playing does not allocate.
    noteStack.reserve (maxHeldNotes);
    stealCandidates.ensureStorageAllocated (128);
    eventCopy.ensureSize (8192);

    // Every event at its own sample: the framework's default takes the events of the next 32
    // samples together, so a note-off that followed its note-on within them left it silent.
    setMinimumRenderingSubdivisionSize (1, true);
}

Synthesiser::~Synthesiser()
{
    // The pool owns the voices that the list borrows.
    if (! voicePool.isEmpty())
        voices.clearQuick (false);
}

void Synthesiser::addVoiceToPool (SynthesiserVoice* newVoice)
{
    jassert (voices.isEmpty() || ! voicePool.isEmpty()); // no voices of addVoice's among them

    voicePool.add (newVoice);
    voices.ensureStorageAllocated (voicePool.size());
}

void Synthesiser::useVoicesFromPool (int count)
{
    const juce::ScopedLock sl (voicesLock);

    voices.clearQuick (false);

    for (int i = 0; i < juce::jmin (count, voicePool.size()); ++i)
    {
        auto* voice = voicePool.getUnchecked (i);
        voice->resetToNewVoice();
        voice->setCurrentSampleRate (getSampleRate());
        voices.add (voice);
    }
}

int Synthesiser::resizeVoicesInUse (int count)
{
    const juce::ScopedLock sl (voicesLock);
    count = juce::jlimit (0, voicePool.size(), count);

    while (voices.size() < count)
    {
        auto* voice = voicePool.getUnchecked (voices.size());
        voice->resetToNewVoice();
        voice->setCurrentSampleRate (getSampleRate());
        voices.add (voice);
    }

    // Voices beyond `count` stay while a voice after them sounds. The list is the front of the
    // pool, so a shorter one is built again from it: clearQuick keeps the storage (removing
    // from the end would give it back) and deletes nothing, as the pool owns the voices.
    int keep = voices.size();

    while (keep > count && ! voices.getUnchecked (keep - 1)->isActive())
        --keep;

    if (keep < voices.size())
    {
        voices.clearQuick (false);

        for (int i = 0; i < keep; ++i)
            voices.add (voicePool.getUnchecked (i));
    }

    return voices.size();
}

void Synthesiser::restart()
{
    turnOffAllVoices (false);

    const juce::ScopedLock sl (voicesLock);

    for (auto* voice : voicePool)
    {
        voice->resetToNewVoice();
        voice->setCurrentSampleRate (getSampleRate());
    }
}

void Synthesiser::releaseQuickly (SynthesiserVoice& voice)
{
    voice.stolen = true;
    voice.noteStopped (true);
}

void Synthesiser::endNotesThatNoLongerFit (int voicesInPool)
{
    const juce::ScopedLock sl (voicesLock);

    for (int i = 0; i < voices.size(); ++i)
    {
        auto* voice = asGinVoice (voices.getUnchecked (i));

        if (voice->isActive() && ! voice->stolen && (i >= voicesInPool || (mono && i > 0)))
            releaseQuickly (*voice);
    }

    while (! mono && countActiveVoices() > voiceLimit)
    {
        auto* voice = asGinVoice (findVoiceToSteal());

        if (voice == nullptr)
            break;

        releaseQuickly (*voice);
    }
}

void Synthesiser::setMono (bool shouldBeMono) noexcept
{
    if (shouldBeMono != mono)
        noteStack.clear();

    mono = shouldBeMono;
}

SynthesiserVoice* Synthesiser::firstVoice() const noexcept
{
    return voices.isEmpty() ? nullptr : asGinVoice (voices.getFirst());
}

//==============================================================================
void Synthesiser::noteAdded (juce::MPENote newNote)
{
    if (InstrumentNoteReserve::isPlaceholder (newNote))
        return;

    const juce::ScopedLock sl (voicesLock);

    if (mono)
        addMonoNote (newNote);
    else
        addPolyNote (newNote);
}

void Synthesiser::addMonoNote (juce::MPENote newNote)
{
    noteStack.push_back (newNote);

    auto* voice = firstVoice();

    if (voice == nullptr)
        return;

    if (voice->isActive())
    {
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
    if (InstrumentNoteReserve::isPlaceholder (finishedNote))
        return;

    noteReserve.noteReleased (finishedNote);
    const juce::ScopedLock sl (voicesLock);

    if (mono)
        retriggerHeldNoteLegato (finishedNote);

    for (auto* voice : voices)
        if (voice->isActive() && voice->getCurrentlyPlayingNote().noteID == finishedNote.noteID)
            stopVoice (voice, finishedNote, true);
}

// The placeholders of the note reserve share their note IDs with real notes of channels 15 and
// 16: they must not reach the voices that play those.
void Synthesiser::notePressureChanged (juce::MPENote changedNote)
{
    if (! InstrumentNoteReserve::isPlaceholder (changedNote))
        MPESynthesiser::notePressureChanged (changedNote);
}

void Synthesiser::notePitchbendChanged (juce::MPENote changedNote)
{
    if (! InstrumentNoteReserve::isPlaceholder (changedNote))
        MPESynthesiser::notePitchbendChanged (changedNote);
}

void Synthesiser::noteTimbreChanged (juce::MPENote changedNote)
{
    if (! InstrumentNoteReserve::isPlaceholder (changedNote))
        MPESynthesiser::noteTimbreChanged (changedNote);
}

void Synthesiser::noteKeyStateChanged (juce::MPENote changedNote)
{
    if (! InstrumentNoteReserve::isPlaceholder (changedNote))
        MPESynthesiser::noteKeyStateChanged (changedNote);
}

void Synthesiser::retriggerHeldNoteLegato (juce::MPENote finishedNote)
{
    const auto held = std::find_if (noteStack.begin(), noteStack.end(),
                                    [&] (const juce::MPENote& note) { return note.noteID == finishedNote.noteID; });

    if (held == noteStack.end())
        return;

    const bool wasNewest = held == noteStack.end() - 1;
    noteStack.erase (held);

    auto* voice = firstVoice();

    if (voice == nullptr)
        return;

    if (noteStack.empty())
    {
        if (voice->isActive())
            stopVoice (voice, finishedNote, true);

        return;
    }

    // Releasing an older held note changes nothing audible.
    if (! wasNewest)
        return;

    const auto top = noteStack.back();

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
    if (! noteReserve.keepsFromInstrument (m))
    {
        MPESynthesiser::handleMidiEvent (m);
    }
    else if (m.isController())
    {
        handleController (m.getChannel(), m.getControllerNumber(), m.getControllerValue());
        noteReserve.releaseNotesOnChannel (m.getChannel());
    }

    if (m.isController() && (m.getControllerNumber() == 123 || m.getControllerNumber() == 120))
        turnOffAllVoices (true);

    noteReserve.restorePlaceholders();
}

void Synthesiser::turnOffAllVoices (bool allowTailOff)
{
    {
        const juce::ScopedLock sl (voicesLock);

        for (auto* voice : voices)
        {
            auto* ginVoice = asGinVoice (voice);
            auto note = ginVoice->getCurrentlyPlayingNote();
            note.noteOffVelocity = juce::MPEValue::from7BitInt (64);
            note.keyState = juce::MPENote::off;
            ginVoice->setCurrentlyPlayingNote (note);
            ginVoice->noteStopped (allowTailOff);
        }
    }

    // The stack goes first: releasing the instrument's notes must not retrigger the mono voice
    // on notes that nobody holds any more.
    noteStack.clear();
    noteReserve.releaseAllNotes();
}

int Synthesiser::countActiveVoices() const
{
    int count = 0;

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
    SynthesiserVoice* low = nullptr;
    SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        auto* candidate = asGinVoice (voice);

        if (! candidate->isActive() || candidate->stolen)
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

    if (top == low)
        top = nullptr;

    const auto unprotected = [&] (const SynthesiserVoice* v) { return v != low && v != top; };

    if (note.isValid())
        for (auto* candidate : stealCandidates)
            if (candidate->getCurrentlyPlayingNote().initialNote == note.initialNote)
                return candidate;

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
void Synthesiser::renderNextSubBlock (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    const juce::ScopedLock sl (voicesLock);

    if (subBlockRenderer != nullptr
        && subBlockRenderer->renderVoices (outputAudio, startSample, numSamples, voices.begin(), voices.size()))
        return;

    for (auto* voice : voices)
        if (voice->isActive())
            voice->renderNextBlock (outputAudio, startSample, numSamples);
}

void Synthesiser::renderBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, int numSamples)
{
    eventCopy.clear();
    eventCopy.addEvents (midi, 0, numSamples, 0);
    renderNextBlock (audio, eventCopy, 0, numSamples);
}
} // namespace gin
