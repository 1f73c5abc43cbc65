// The placeholders that keep the instrument's note list from taking memory are never heard:
// a synthesiser with them plays exactly as one without, on every channel and through every
// message that touches the instrument's notes.
#include "common/SynthRig.h"
#include "engine/voice/InstrumentNoteReserve.h"

#include <gtest/gtest.h>

namespace
{
using nemora::test::SynthRig;
using Events = std::vector<std::pair<int, juce::MidiMessage>>;

juce::MidiMessage on (int channel, int note, int velocity = 100) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity); }
juce::MidiMessage off (int channel, int note) { return juce::MidiMessage::noteOff (channel, note); }
juce::MidiMessage cc (int channel, int number, int value) { return juce::MidiMessage::controllerEvent (channel, number, value); }

/** Notes on the placeholders' channels and elsewhere, note-offs for notes nobody plays, the
    pedal, pressure and bend, and the controllers that release notes. */
Events everyKindOfNoteMessage()
{
    return {
        { 0, on (16, 60) }, { 10, on (15, 64) }, { 20, on (1, 67) }, { 30, on (16, 72, 20) },
        { 600, off (16, 61) }, { 610, off (15, 0) }, { 620, on (16, 62, 0) },
        { 1200, juce::MidiMessage::aftertouchChange (16, 50, 90) }, { 1210, juce::MidiMessage::channelPressureChange (16, 70) },
        { 1220, juce::MidiMessage::pitchWheel (16, 3000) }, { 1230, cc (16, 74, 90) },
        { 1800, cc (16, 64, 127) }, { 1810, on (16, 48) }, { 1820, off (16, 48) }, { 1830, off (16, 60) }, { 1840, off (16, 55) },
        { 2400, on (16, 72) }, { 2410, on (16, 72, 90) }, { 3000, cc (16, 64, 0) },
        { 3600, on (16, 50) }, { 3610, on (15, 52) }, { 3620, cc (16, 121, 0) }, { 3630, on (16, 53) },
        { 4200, cc (15, 123, 0) }, { 4210, on (15, 55) }, { 4220, on (2, 57) }, { 4800, cc (1, 120, 0) },
        { 5400, on (16, 65) }, { 5410, cc (1, 64, 127) }, { 5420, on (16, 67) }, { 5430, cc (1, 123, 0) },
        { 6000, on (16, 69) }, { 6010, on (15, 71) }, { 6600, off (16, 69) }, { 6610, off (15, 71) },
        // A released note's voice still sounds when the pedal of its channel goes down; the
        // stealing that follows must still see it as released.
        { 9000, on (16, 60) }, { 9100, off (16, 60) }, { 9110, cc (16, 64, 127) },
        { 9120, on (1, 40) }, { 9130, on (1, 50) }, { 9140, on (1, 80) }, { 9800, cc (16, 64, 0) },
    };
}

void expectSamePlaying (int numVoices, int voiceLimit, bool mono)
{
    SynthRig plain (numVoices, voiceLimit, mono, 44100.0, 64);
    SynthRig reserved (numVoices, voiceLimit, mono, 44100.0, 64);
    reserved.synth.reserveInstrumentNotes();

    for (auto* rig : { &plain, &reserved })
    {
        rig->parameters.sustain = 0.7f;
        rig->parameters.release = 0.05f;
        rig->parameters.velo = 1.0f;
    }

    const auto expected = plain.render (12000, everyKindOfNoteMessage());
    const auto actual = reserved.render (12000, everyKindOfNoteMessage());

    for (int i = 0; i < expected.getNumSamples(); ++i)
        ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << "sample " << i;

    for (int i = 0; i < numVoices; ++i)
    {
        const auto a = plain.voice (i).getCurrentlyPlayingNote(), b = reserved.voice (i).getCurrentlyPlayingNote();
        EXPECT_EQ (a.noteID, b.noteID) << "voice " << i;
        EXPECT_EQ (a.keyState, b.keyState) << "voice " << i;
        EXPECT_EQ (a.noteOnVelocity.as14BitInt(), b.noteOnVelocity.as14BitInt()) << "voice " << i;
    }
}

TEST (InstrumentNoteReserve, PlaysAsWithoutPlaceholdersInPolyMode)
{
    expectSamePlaying (12, 3, false);
}

TEST (InstrumentNoteReserve, PlaysAsWithoutPlaceholdersInMonoMode)
{
    expectSamePlaying (4, 1, true);
}

TEST (InstrumentNoteReserve, KeepsOnePlaceholderOnEveryFreeNoteOfTheTopTwoChannels)
{
    SynthRig rig (8, 8, false);
    rig.synth.reserveInstrumentNotes();
    auto& instrument = rig.synth.getInstrument();

    const auto placeholders = [&]
    {
        int count = 0;

        for (int i = 0; i < instrument.getNumPlayingNotes(); ++i)
            count += InstrumentNoteReserve::isPlaceholder (instrument.getNote (i)) ? 1 : 0;

        return count;
    };

    EXPECT_EQ (instrument.getNumPlayingNotes(), 256);
    EXPECT_EQ (placeholders(), 256);

    // A real note takes its placeholder's place and gives it back when it ends.
    rig.render (512, { { 0, on (16, 60) }, { 0, on (1, 60) } });
    EXPECT_EQ (placeholders(), 255);
    EXPECT_FALSE (InstrumentNoteReserve::isPlaceholder (instrument.getNote (16, 60)));
    EXPECT_EQ (rig.numActiveVoices(), 2);

    rig.render (512, { { 512, off (16, 60) }, { 520, off (16, 61) }, { 530, cc (16, 123, 0) }, { 540, cc (15, 121, 0) } });
    EXPECT_EQ (placeholders(), 256);
    EXPECT_TRUE (InstrumentNoteReserve::isPlaceholder (instrument.getNote (16, 60)));
    EXPECT_EQ (instrument.getNumPlayingNotes(), 256);

    // Filling again adds nothing.
    rig.synth.reserveInstrumentNotes();
    EXPECT_EQ (instrument.getNumPlayingNotes(), 256);
}
} // namespace
