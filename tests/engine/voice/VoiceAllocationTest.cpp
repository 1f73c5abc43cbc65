#include "common/CaseName.h"
#include "common/SynthRig.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <ostream>

namespace
{
using nemora::test::SynthRig;

juce::MidiMessage on (int note, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
juce::MidiMessage off (int note, int channel = 1) { return juce::MidiMessage::noteOff (channel, note); }

/** The voices of the rig that sound `note` and have not been stolen. */
int voicesPlaying (SynthRig& rig, int note)
{
    int count = 0;

    for (int i = 0; i < rig.synth.getNumVoices(); ++i)
    {
        auto& v = rig.voice (i);
        count += (v.isActive() && ! v.stolen && v.getCurrentlyPlayingNote().initialNote == note) ? 1 : 0;
    }

    return count;
}

int stolenVoiceNote (SynthRig& rig)
{
    for (int i = 0; i < rig.synth.getNumVoices(); ++i)
        if (rig.voice (i).isActive() && rig.voice (i).stolen)
            return rig.voice (i).getCurrentlyPlayingNote().initialNote;

    return -1;
}

//==============================================================================
struct StealCase
{
    const char* name;
    std::vector<int> held;      // notes pressed in this order, 100 samples apart
    std::vector<int> released;  // then released (their tails still sound)
    bool pedal;                 // sustain pedal down before the releases
    int newNote;
    int expectedStolen;
};

void PrintTo (const StealCase& c, std::ostream* os) { *os << c.name; }

class StealingOrder : public ::testing::TestWithParam<StealCase> {};

// The heuristic protects the lowest and the highest held note and takes the oldest otherwise.
TEST_P (StealingOrder, StealsTheExpectedVoice)
{
    const auto& c = GetParam();
    const int limit = (int) c.held.size();
    SynthRig rig (4 * limit, limit, false);
    rig.parameters.release = 8.0f;
    rig.parameters.sustain = 1.0f;

    std::vector<std::pair<int, juce::MidiMessage>> events;
    int at = 0;

    for (auto note : c.held)
        events.push_back ({ at += 100, on (note) });

    if (c.pedal)
        events.push_back ({ at += 100, juce::MidiMessage::controllerEvent (1, 64, 127) });

    for (auto note : c.released)
        events.push_back ({ at += 100, off (note) });

    rig.render (at + 100, events);
    ASSERT_EQ (rig.synth.countActiveVoices(), limit);

    rig.render (1, { { at + 100, on (c.newNote) } });
    EXPECT_EQ (stolenVoiceNote (rig), c.expectedStolen);
    EXPECT_EQ (voicesPlaying (rig, c.newNote) >= 1, true);
    EXPECT_EQ (rig.synth.countActiveVoices(), limit);
}

INSTANTIATE_TEST_SUITE_P (
    Steps, StealingOrder,
    ::testing::Values (
        // Step 3: a voice that already plays the new note number, the oldest of them.
        StealCase { "same_note_first", { 60, 64, 67, 72 }, {}, false, 67, 67 },
        // Step 4: the oldest released voice that is neither lowest nor highest.
        StealCase { "oldest_released", { 60, 64, 67, 72 }, { 67, 64 }, false, 62, 64 },
        // Step 5: no released voice, but one held only by the sustain pedal.
        StealCase { "oldest_without_a_finger", { 48, 60, 64, 72 }, { 64 }, true, 62, 64 },
        // Step 6: all held: the oldest that is neither lowest nor highest.
        StealCase { "oldest_unprotected", { 48, 60, 64, 72 }, {}, false, 62, 60 },
        StealCase { "lowest_and_highest_protected", { 72, 48, 64, 60 }, {}, false, 62, 64 },
        // Step 7: two held notes, both protected: the highest goes, the bass stays.
        StealCase { "duophonic_keeps_the_bass", { 48, 72 }, {}, false, 60, 72 }),
    nemora::test::CaseName());

//==============================================================================
TEST (VoiceLimit, FifthNoteStealsAndStartsOnAFreeVoice)
{
    SynthRig rig (16, 4, false);
    rig.parameters.release = 8.0f;
    rig.render (1000, { { 0, on (48) }, { 100, on (60) }, { 200, on (64) }, { 300, on (72) } });

    rig.render (1, { { 1000, on (67) } });
    EXPECT_EQ (stolenVoiceNote (rig), 60);
    EXPECT_EQ (voicesPlaying (rig, 67), 1);
    EXPECT_EQ (rig.numActiveVoices(), 5);
    EXPECT_EQ (rig.synth.countActiveVoices(), 4);

    rig.render (882); // a 4 ms release time reaches the end within 20 ms
    EXPECT_EQ (rig.numActiveVoices(), 4);
}

// With every voice of the pool sounding, the new note takes the stolen voice at once instead
// of cutting a note and staying silent.
TEST (VoiceLimit, FullPoolStartsTheNewNoteOnTheStolenVoice)
{
    SynthRig rig (8, 2, false);
    rig.parameters.release = 8.0f;
    rig.parameters.sustain = 1.0f;

    std::vector<std::pair<int, juce::MidiMessage>> events;

    for (int i = 0; i < 8; ++i) // released tails fill the pool
    {
        events.push_back ({ i * 40, on (40 + i) });
        events.push_back ({ i * 40 + 20, off (40 + i) });
    }

    rig.render (400, events);
    ASSERT_EQ (rig.numActiveVoices(), 8);

    rig.render (1, { { 400, on (90) } });
    EXPECT_EQ (voicesPlaying (rig, 90), 1);
    EXPECT_EQ (rig.numActiveVoices(), 8);
}

TEST (VoiceLimit, RepeatedNoteStealsItsOwnOldestVoice)
{
    SynthRig rig (12, 3, false);
    rig.parameters.release = 8.0f;
    rig.render (400, { { 0, on (60) }, { 100, off (60) }, { 150, on (48) }, { 200, on (72) }, { 250, on (60) } });

    rig.render (1, { { 400, on (60) } });
    EXPECT_EQ (stolenVoiceNote (rig), 60);
}

//==============================================================================
struct ControllerCase
{
    int controller;
    bool mono;
};

void PrintTo (const ControllerCase& c, std::ostream* os) { *os << "cc" << c.controller << (c.mono ? "_mono" : "_poly"); }

class AllOff : public ::testing::TestWithParam<ControllerCase> {};

TEST_P (AllOff, ReleasesEveryVoiceWithItsTailAndEmptiesTheStack)
{
    const bool mono = GetParam().mono;
    SynthRig rig (8, mono ? 1 : 2, mono);
    rig.parameters.release = 0.2f;
    rig.render (1000, { { 0, on (60) }, { 100, on (64) }, { 200, on (67) } });
    ASSERT_GT (rig.numActiveVoices(), 0);

    rig.render (1, { { 1000, juce::MidiMessage::controllerEvent (1, GetParam().controller, 0) } });
    EXPECT_EQ (rig.synth.getNoteStackSize(), 0);

    for (int i = 0; i < rig.synth.getNumVoices(); ++i)
    {
        if (rig.voice (i).isActive())
        {
            EXPECT_EQ (rig.voice (i).getEnvelope().state, VoiceEnvelope::releaseState) << i;
        }
    }

    rig.render (44100);
    EXPECT_EQ (rig.numActiveVoices(), 0);

    // Nothing is left held: a new note and its release end in silence again.
    rig.render (44100, { { 46101, on (62) }, { 50000, off (62) } });
    EXPECT_EQ (rig.numActiveVoices(), 0);
}

INSTANTIATE_TEST_SUITE_P (Table, AllOff,
                          ::testing::Values (ControllerCase { 123, false }, ControllerCase { 120, false },
                                             ControllerCase { 123, true }, ControllerCase { 120, true }));

//==============================================================================
TEST (MonoStack, ReturnsToTheHeldNoteAndReleasesWithTheLast)
{
    SynthRig rig (4, 1, true);
    rig.render (3000, { { 0, on (60) }, { 1000, on (64) }, { 2000, off (64) } });

    auto& voice = rig.voice (0);
    EXPECT_EQ (voice.getCurrentNote(), 60.0f);
    EXPECT_EQ (voice.getEnvelope().state != VoiceEnvelope::releaseState, true);
    EXPECT_EQ (rig.numActiveVoices(), 1); // the other pool voices stay silent

    rig.render (100, { { 3000, off (60) } });
    EXPECT_EQ (voice.getEnvelope().state, VoiceEnvelope::releaseState);
}

TEST (MonoStack, ReleasingAnOlderNoteChangesNothing)
{
    SynthRig rig (4, 1, true);
    rig.parameters.sustain = 1.0f;
    rig.render (2500, { { 0, on (60) }, { 1000, on (64) }, { 2000, on (67) } });
    const auto state = rig.voice (0).getEnvelope().state;

    rig.render (500, { { 2500, off (64) } });
    EXPECT_EQ (rig.voice (0).getCurrentNote(), 67.0f);
    EXPECT_EQ (rig.voice (0).getEnvelope().state, state);
    EXPECT_EQ (rig.synth.getNoteStackSize(), 2);
}

// The audio thread does not allocate: a release must not give back the stack's reserved room
// (the framework's array does that on removal unless it is told a minimum size).
TEST (MonoStack, KeepsItsStorageWhilePlaying)
{
    SynthRig rig (4, 1, true);
    const auto* storage = rig.synth.getNoteStackStorage();
    ASSERT_NE (storage, nullptr);

    rig.render (4000, { { 0, on (60) }, { 500, on (64) }, { 1000, on (67) }, { 1500, off (64) },
                        { 2000, off (67) }, { 2500, on (72) }, { 3000, off (60) }, { 3500, off (72) } });

    EXPECT_EQ (rig.synth.getNoteStackSize(), 0);
    EXPECT_EQ (rig.synth.getNoteStackStorage(), storage);
    EXPECT_GE (malloc_usable_size (const_cast<juce::MPENote*> (storage)), 16 * 128 * sizeof (juce::MPENote));
}

TEST (MonoStack, ChangingTheModeForgetsTheHeldNotes)
{
    SynthRig rig (4, 1, true);
    rig.render (1000, { { 0, on (60) }, { 500, on (64) } });
    ASSERT_EQ (rig.synth.getNoteStackSize(), 2);

    rig.synth.setMono (false);
    EXPECT_EQ (rig.synth.getNoteStackSize(), 0);
}
} // namespace
