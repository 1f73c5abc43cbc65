#include "engine/voice/InstrumentNoteReserve.h"

#include <vector>

namespace
{
/** The velocity of a placeholder: 1 on the 14-bit scale, which no 7-bit velocity maps to. */
const juce::MPEValue placeholderVelocity = juce::MPEValue::from14BitInt (1);

/** The framework's array grows to about one and a half times the entries it needs and shrinks
    to its entries when they fill less than half of its room. Filled to this many entries it
    takes room for 736; emptied back to the 256 placeholders it shrinks once, at 367 entries,
    to room for 367. It then holds 111 more real notes before it grows, and would shrink
    only if more than 72 real notes of channels 15 and 16 ended in one message. */
constexpr int entriesToGrowTo = 489;
} // namespace

bool InstrumentNoteReserve::isPlaceholder (const juce::MPENote& note) noexcept
{
    return note.isValid() && note.noteOnVelocity.as14BitInt() == placeholderVelocity.as14BitInt();
}

bool InstrumentNoteReserve::isPlaceholderChannel (int midiChannel) noexcept
{
    return midiChannel >= firstChannel && midiChannel < firstChannel + numChannels;
}

void InstrumentNoteReserve::addPlaceholder (int midiChannel, int noteNumber)
{
    instrument.noteOn (midiChannel, noteNumber, placeholderVelocity);
}

//==============================================================================
void InstrumentNoteReserve::fill()
{
    int added = 0;

    for (int channel = firstChannel; channel < firstChannel + numChannels; ++channel)
    {
        for (int note = 0; note < 128; ++note)
        {
            if (! instrument.getNote (channel, note).isValid())
            {
                addPlaceholder (channel, note);
                ++added;
            }
        }
    }

    filled = true;
    emptied.reset();
    anyEmptied = false;

    // Placeholders that were missing mean an array that gave its room back: size it again.
    if (added > 0)
        grow (entriesToGrowTo);
}

void InstrumentNoteReserve::grow (int entries)
{
    // Temporary placeholders on the free notes of the low channels, added and taken out again.
    std::vector<juce::MPENote> temporary;

    for (int channel = 1; channel < firstChannel && instrument.getNumPlayingNotes() < entries; ++channel)
    {
        for (int note = 0; note < 128 && instrument.getNumPlayingNotes() < entries; ++note)
        {
            if (! instrument.getNote (channel, note).isValid())
            {
                addPlaceholder (channel, note);
                temporary.push_back (instrument.getNote (channel, note));
            }
        }
    }

    for (const auto& note : temporary)
        releaseNote (note);
}

//==============================================================================
bool InstrumentNoteReserve::keepsFromInstrument (const juce::MidiMessage& message) const
{
    if (! filled || ! instrument.isLegacyModeEnabled() || ! isPlaceholderChannel (message.getChannel()))
        return false;

    if (message.isNoteOff (true))
        return isPlaceholder (instrument.getNote (message.getChannel(), message.getNoteNumber()));

    return message.isAllNotesOff() || message.isResetAllControllers();
}

void InstrumentNoteReserve::releaseNote (const juce::MPENote& note)
{
    // A note that the pedal holds takes a second note-off: the first only lifts its key.
    for (int attempt = 0; attempt < 2 && instrument.getNote (note.midiChannel, note.initialNote).isValid(); ++attempt)
        instrument.noteOff (note.midiChannel, note.initialNote, juce::MPEValue::from7BitInt (64));
}

void InstrumentNoteReserve::releaseNotesOnChannel (int midiChannel)
{
    // Newest first, as the instrument releases them. A released note leaves the entries
    // before it where they are, and a placeholder put back goes to the end.
    for (int i = instrument.getNumPlayingNotes(); --i >= 0;)
    {
        const auto note = instrument.getNote (i);

        if ((midiChannel == 0 || note.midiChannel == midiChannel) && ! isPlaceholder (note))
        {
            releaseNote (note);
            restorePlaceholders();
        }
    }
}

void InstrumentNoteReserve::releaseAllNotes()
{
    releaseNotesOnChannel (0);
}

//==============================================================================
void InstrumentNoteReserve::noteReleased (const juce::MPENote& note) noexcept
{
    if (filled && isPlaceholderChannel (note.midiChannel) && ! isPlaceholder (note))
    {
        emptied.set ((size_t) ((note.midiChannel - firstChannel) * 128 + note.initialNote));
        anyEmptied = true;
    }
}

void InstrumentNoteReserve::restorePlaceholders()
{
    if (! anyEmptied)
        return;

    anyEmptied = false;

    for (size_t slot = 0; slot < emptied.size(); ++slot)
    {
        if (! emptied[slot])
            continue;

        const auto channel = firstChannel + (int) slot / 128;
        const auto note = (int) slot % 128;

        if (! instrument.getNote (channel, note).isValid())
            addPlaceholder (channel, note);
    }

    emptied.reset();
}
