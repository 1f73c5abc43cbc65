// The voice path heard through the whole processor. The output stage may filter and scale,
// so these tests measure pitch, timing, equality of renders and silence, not exact levels.
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "engine/voice/SynthVoiceMPE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace
{
using nemora::test::ProcessorHarness;
using nemora::test::TimedMidi;

// A note-on on channel 1 at velocity 100, and the matching note-off, so every test below starts
// its notes alike.
juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

// Sets the four parameters the pitch tests share before any render; sustain1 at 1 matches the
// setting the other pitch tests use for a held note.
void setPitchDefaults (ProcessorHarness& h)
{
    h.setParameter (param::md1, 1.0f);
    h.setParameter (param::qt1, 0.5f);
    h.setParameter (param::pl1, 0.0f);
    h.setParameter (param::sustain1, 1.0f);
}

//==============================================================================
struct PitchCase
{
    const char* name;
    int note;
    int wheel; // -1: no pitch-wheel message
    double expectedHz;
    // Passed to pbrange in semitones; the expected frequencies scale the wheel's share by this
    // value over 12.
    float bendRange = 5.0f;
};

void PrintTo (const PitchCase& c, std::ostream* os) { *os << c.name; }

class NotePitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P (NotePitch, SoundsAtTheNoteFrequency)
{
    const auto& c = GetParam();
    ProcessorHarness h;
    setPitchDefaults (h);
    h.setParameter (param::pbrange, c.bendRange);

    std::vector<TimedMidi> events { { 0, on (c.note) } };

    // The wheel message goes ahead of the note-on at the same sample, so the note starts already
    // bent.
    if (c.wheel >= 0)
        events.insert (events.begin(), { 0, juce::MidiMessage::pitchWheel (1, c.wheel) });

    const auto out = h.render (44100, events);
    // Measures over samples 11025 to 44100, skipping the first quarter second; the tolerance is
    // 0.1 %, 0.44 Hz for A4.
    EXPECT_NEAR (nemora::test::zeroCrossingFrequency (out, 0, 44100.0, 11025, 33075), c.expectedHz, c.expectedHz * 1e-3);
}

// The expected bends map wheel value v to v * 0.00012208 - 1.00002035 bend ranges: 16383 gives
// about +1.00002, 0 gives -1.00002, and 8192 about +0.00006, taken here as 440 Hz.
INSTANTIATE_TEST_SUITE_P (
    Table, NotePitch,
    ::testing::Values (PitchCase { "a4", 69, -1, 440.0 }, PitchCase { "c4", 60, -1, 261.6256 },
                       PitchCase { "a3", 57, -1, 220.0 },
                       PitchCase { "bend_up", 69, 16383, 440.0 * std::pow (2.0, (16383 * 0.00012208 - 1.00002035) * 5 / 12) },
                       PitchCase { "bend_down", 69, 0, 440.0 * std::pow (2.0, -1.00002035 * 5 / 12) },
                       PitchCase { "bend_centre", 69, 8192, 440.0 },
                       PitchCase { "bend_up_octave", 69, 16383, 440.0 * std::pow (2.0, (16383 * 0.00012208 - 1.00002035) * 12 / 12), 12.0f }),
    nemora::test::CaseName());

// "Start" +12 semitones to "End" 0 over "Time" 0.5: 0.125 * 44100 * 6.3 + 512 samples.
TEST (NotePitch, SweepsFromStartToEndOverTime)
{
    ProcessorHarness h;
    setPitchDefaults (h);
    h.setParameter (param::ps1, 0.5f + 12.0f / 72.0f);
    h.setParameter (param::pe1, 0.5f);
    h.setParameter (param::pt1, 0.5f);

    const auto out = h.render (60000, { { 0, on (69) } });
    // 0.125 * 44100 * 6.3 + 512 = 35240.75 samples.
    const double sweepSamples = 0.125 * 44100.0 * 6.3 + 512.0;
    // Frequency over 2048 samples centred on the given sample.
    const auto hzAround = [&] (double centre) { return nemora::test::zeroCrossingFrequency (out, 0, 44100.0, (int) centre - 1024, 2048); };

    // At sample 1536 the sweep has left 12 * (1 - 1536 / 35240.75) = 11.48 semitones, about 853.8
    // Hz; the interval falls linearly in semitones.
    EXPECT_NEAR (hzAround (1536), 440.0 * std::pow (2.0, 12.0 * (1.0 - 1536 / sweepSamples) / 12.0), 10.0);
    EXPECT_NEAR (hzAround (sweepSamples / 2), 440.0 * std::sqrt (2.0), 8.0);
    // 8000 samples past the end the pitch must have settled on the note, within 0.5 Hz.
    EXPECT_NEAR (hzAround (sweepSamples + 8000), 440.0, 0.5);
}

//==============================================================================
TEST (NoteTiming, NoteOnSoundsFromItsSample)
{
    ProcessorHarness h;
    const auto out = h.render (2048, { { 512 + 300, on (60) } });

    // The note-on sits at sample 812, inside the second 512-sample block; nothing may sound before
    // it.
    EXPECT_EQ (nemora::test::peak (out, 0, 812), 0.0f);
    const int first = nemora::test::firstSampleAbove (out, 0, 0.0f);
    EXPECT_GE (first, 812);
    // Up to two samples of delay are allowed after the note-on's own sample.
    EXPECT_LE (first, 814);
}

TEST (NoteTiming, NoteOffStartsTheReleaseAtItsSample)
{
    ProcessorHarness held, released;
    const auto a = held.render (4096, { { 0, on (60) } });
    // Both renders hold the same note until the note-off at 1324, so their first differing sample
    // marks where the release begins.
    const auto b = released.render (4096, { { 0, on (60) }, { 1024 + 300, off (60) } });

    int firstDifference = -1;

    for (int i = 0; i < 4096 && firstDifference < 0; ++i)
        if (a.getSample (0, i) != b.getSample (0, i))
            firstDifference = i;

    EXPECT_GE (firstDifference, 1324);
    EXPECT_LE (firstDifference, 1326);
}

TEST (Determinism, SameMidiGivesTheSameSamples)
{
    const std::vector<TimedMidi> events { { 0, on (60) }, { 300, on (64) }, { 5000, off (60) }, { 9000, off (64) } };
    ProcessorHarness one, two;

    // Both harnesses get the same four parameter values, so any difference between the renders can
    // only come from state that is not reset.
    for (auto* h : { &one, &two })
    {
        h->setParameter (param::md1, 0.0f);
        h->setParameter (param::bpfilter1, 0.5f);
        h->setParameter (param::lfowave, 0.25f);
        h->setParameter (param::lfovolume, 0.7f);
    }

    const auto a = one.render (20000, events);
    const auto b = two.render (20000, events);

    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

// Mono notes held while the pool was rebuilt must not come back when a later note ends.
TEST (PoolRebuild, LeavesNoStaleMonoNotes)
{
    ProcessorHarness h;
    h.setParameter (param::numvoices, 1.0f);
    // Event positions count from the harness's first render: 1500 and 1600 fall in the second
    // 1024-sample render below.
    h.render (1024, { { 0, on (60) }, { 200, on (64) } });

    h.setParameter (param::numvoices, 2.0f);
    h.render (1024, { { 1500, off (60) }, { 1600, off (64) } });

    h.setParameter (param::numvoices, 1.0f);
    h.render (44100, { { 3000, on (67) }, { 6000, off (67) } });

    // After the last note's release has run through the remaining samples, no voice and no stacked
    // note may be left over from the notes held across the rebuild.
    EXPECT_EQ (h.activeVoices(), 0);
    EXPECT_EQ (h.processor().getSynth().getNoteStackSize(), 0);
}

TEST (PoolRebuild, MonoStillGlidesAfterASecondPrepare)
{
    ProcessorHarness h;
    h.setParameter (param::numvoices, 1.0f);
    h.render (512);
    h.processor().prepareToPlay (44100.0, 512);
    h.render (1024, { { 512, on (60) }, { 1024, on (62) } });

    auto* voice = dynamic_cast<SynthVoiceMPE*> (h.processor().getSynth().getVoice (0));
    ASSERT_NE (voice, nullptr);
    // from is C4, about 261.63 Hz, and to is D4, about 293.66 Hz; 512 samples after the second
    // note the glide must still lie between them.
    const double from = 440.0 * std::pow (2.0, -9.0 / 12.0), to = from * std::pow (2.0, 2.0 / 12.0);
    EXPECT_GT (voice->getGlidedFrequency(), from * 1.001);
    EXPECT_LT (voice->getGlidedFrequency(), to * 0.999);
}
//==============================================================================
// Notes that start together wander apart on the random LFO shape: each note start seeds its
// voice's LFO with a seed of its own.
TEST (RandomLfo, EachNoteOfAChordWandersItsOwnWay)
{
    ProcessorHarness h;
    h.setParameter (param::lfowave, 1.0f);
    // Given the same settings, the four voices could differ only by the seeds their note starts
    // drew.
    h.setParameter (param::lforate, 0.7f);
    h.setParameter (param::sustain1, 1.0f);
    h.render (22050, { { 0, on (60) }, { 0, on (64) }, { 0, on (67) }, { 0, on (72) } });

    std::vector<std::pair<float, float>> turns;
    const auto& synth = h.processor().getSynth();

    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<SynthVoiceMPE*> (synth.getVoice (i)); voice != nullptr && voice->isActive())
            turns.emplace_back (voice->getLfo().getWander().upperTurn, voice->getLfo().getWander().lowerTurn);

    ASSERT_EQ (turns.size(), 4u);
    // adjacent_find compares neighbours only, so sorting first brings any two equal pairs of
    // turning points together.
    std::sort (turns.begin(), turns.end());
    EXPECT_EQ (std::adjacent_find (turns.begin(), turns.end()), turns.end()) << "two voices drew the same turning points";
}
} // namespace
