#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <bitset>

/** Keeps the framework's MPE instrument from taking or giving back memory on the audio thread.

    The instrument keeps its notes in an array that takes more room as notes start and gives
    room back as they end. This class fills the array with placeholder notes, one on every
    note number of MIDI channels 15 and 16 that no real note holds, marked by a note-on
    velocity that no MIDI note-on gives, and sizes its room once on the message thread. The
    array then always holds at least as many entries as half its room, so it never shrinks,
    and it has room for more than a hundred real notes of the other channels before it grows.

    A placeholder never reaches a voice: the synthesiser ignores it in every call from the
    instrument. A real note on those two channels takes its placeholder's place, which the
    placeholder takes back once the note has ended. The few messages that would take
    placeholders out of the instrument (a note-off that only a placeholder answers, the
    all-notes-off and reset-all-controllers controllers on those channels, and releasing
    every note) are carried out here on the real notes alone, as the instrument would. */
class InstrumentNoteReserve
{
public:
    explicit InstrumentNoteReserve (juce::MPEInstrument& instrumentToFill) noexcept : instrument (instrumentToFill) {}

    /** Adds the placeholders that are missing and sizes the array's room (message thread,
        with the instrument in legacy mode over channels 1 to 16). */
    void fill();

    static bool isPlaceholder (const juce::MPENote& note) noexcept;

    /** True for a message that the instrument must not see as it stands: a note-off that
        only a placeholder answers (it changes nothing), or a controller that releases a
        placeholders' channel (releaseNotesOnChannel does its work instead). */
    bool keepsFromInstrument (const juce::MidiMessage& message) const;

    /** The instrument's handling of all-notes-off and reset-all-controllers: every real note
        of the message's channel is released, the newest first. */
    void releaseNotesOnChannel (int midiChannel);

    /** The instrument's releaseAllNotes, for the real notes alone. */
    void releaseAllNotes();

    /** Called for every note the instrument releases: a real note on a placeholders' channel
        gives its place back (restorePlaceholders puts the placeholder there). */
    void noteReleased (const juce::MPENote& note) noexcept;

    /** Puts back the placeholders whose real notes have ended. Called after the instrument
        has handled a message, never from within its handling. */
    void restorePlaceholders();

private:
    static constexpr int firstChannel = 15;
    static constexpr int numChannels = 2;

    void addPlaceholder (int midiChannel, int noteNumber);
    void releaseNote (const juce::MPENote& note);
    void grow (int entries);
    static bool isPlaceholderChannel (int midiChannel) noexcept;

    juce::MPEInstrument& instrument;
    bool filled = false;
    std::bitset<numChannels * 128> emptied;
    bool anyEmptied = false;
};
