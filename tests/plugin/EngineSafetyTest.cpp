// Safe at any setting: the high-pass makes no blast, the band filters stay stable at every
// rate, nothing that is not finite reaches the host or stays, a change of "Voices" ends only
// the notes that no longer fit, and the host's bypass fades.
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "common/SynthRig.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using nemora::test::peak;
using nemora::test::ProcessorHarness;
using nemora::test::TimedMidi;

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

std::vector<TimedMidi> chordAt (juce::int64 sample)
{
    std::vector<TimedMidi> events;

    for (int note : { 48, 52, 55, 60, 64, 67 })
        events.push_back ({ sample, on (note) });

    return events;
}

//==============================================================================
// A fast rise of "hp filter" from its bottom raises the level above neither the level before
// it nor the level after it: the make-up gain follows the frequency the high-pass has reached.
TEST (HighPass, FastRiseRaisesNoLevel)
{
    for (const float top : { 460.0f, 2500.0f })
    {
        ProcessorHarness h (44100.0, 32);
        h.setParameter (param::hphertz, 20.0f);
        const auto before = h.render (22050, chordAt (0));
        h.setParameter (param::hphertz, top);
        const auto rise = h.render (4410);
        const auto after = h.render (22050);

        EXPECT_LE (peak (rise), juce::jmax (peak (before, 11025), peak (after, 11025))) << top;
    }
}

// The first note after loading a state with the high-pass at 700 Hz and more starts at the
// level it keeps, not unfiltered at the full make-up gain.
TEST (HighPass, FirstNoteAfterALoadMeetsTheHighPassInPlace)
{
    for (const float hp : { 700.0f, 2500.0f })
    {
        ProcessorHarness source (44100.0, 512);
        source.setParameter (param::hphertz, hp);
        source.setParameter (param::sustain1, 1.0f);   // the note keeps its level
        juce::MemoryBlock state;
        source.processor().getStateInformation (state);

        // A processor that has played at the lowest high-pass loads the state.
        ProcessorHarness h (44100.0, 512);
        h.setParameter (param::hphertz, 20.0f);
        h.render (4096);
        h.processor().setStateInformation (state.getData(), (int) state.getSize());

        const auto out = h.render (22050, { { 4096, on (36) } });
        EXPECT_LE (peak (out, 0, 2646), 1.25f * peak (out, 13230, 8820)) << hp;
        EXPECT_GT (peak (out, 13230, 8820), 1.0e-3f) << hp;
    }
}

//==============================================================================
// The settings that drove the band filters unstable at 192 kHz (cutoffs near Nyquist at full
// resonance): finite and far from full scale at every rate, and the next note sounds.
TEST (BandFilterStability, HighNotesAtFullResonanceAtEveryRate)
{
    const auto setUp = [] (ProcessorHarness& h)
    {
        h.setParameter (param::bpfilter1, 0.25f);
        h.setParameter (param::qafilter1, 1.0f);
        h.setParameter (param::ps1, 1.0f);
        h.setParameter (param::pt1, 1.0f);
        h.setParameter (param::release1, 1.0f);
    };

    // A held note, released after 3 s, then 1 s later a plain note 60.
    const auto play = [&setUp] (double rate, int note, juce::AudioBuffer<float>& out)
    {
        ProcessorHarness h (rate, 512);
        setUp (h);
        const auto held = (juce::int64) (3.0 * rate);
        out = h.render (held + (juce::int64) rate, { { 0, on (note) }, { held, off (note) } });
        return nemora::test::rms (h.render ((juce::int64) (0.2 * rate), { { 0, on (60) } }), 0);
    };

    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        for (const int note : { 108, 112, 115, 120 })
        {
            juce::AudioBuffer<float> out;
            const auto next = play (rate, note, out);
            ASSERT_TRUE (nemora::test::allFiniteAndNormal (out)) << rate << " Hz, note " << note;
            EXPECT_LT (peak (out), 0.5f) << rate << " Hz, note " << note;
            EXPECT_GT (next, 1.0e-4f) << rate << " Hz, note " << note;
        }
    }
}

// Random settings of every voice parameter at 192 kHz: always finite, and a plain note sounds
// after them.
TEST (BandFilterStability, RandomSettingsAt192k)
{
    juce::Random random (20);


    for (int round = 0; round < 12; ++round)
    {
        ProcessorHarness h (192000.0, 512);

        for (int i = 0; i < numParameters; ++i)
        {
            if (i == param::arpon || i == param::numvoices || i == param::volume2)
                continue;

            const auto& row = parameterTable[i];
            h.setParameter (i, (float) (row.min + (row.max - row.min) * random.nextDouble()));
        }

        std::vector<TimedMidi> notes;

        for (int n = 0; n < 6; ++n)
            notes.push_back ({ 4096 * n, on (60 + random.nextInt (68), 1 + random.nextInt (127)) });

        const auto out = h.render (192000, notes);
        ASSERT_TRUE (nemora::test::allFiniteAndNormal (out)) << "round " << round;

        h.render (4096, { { 0, juce::MidiMessage::allNotesOff (1) } });

        for (int i = 0; i < numParameters; ++i)
            h.setParameter (i, (float) parameterTable[i].def);

        h.render (96000);
        const auto next = h.render (38400, { { 0, on (60) } });
        EXPECT_GT (nemora::test::rms (next, 0), 1.0e-4f) << "round " << round;
    }
}

//==============================================================================
// A voice whose output stops being finite ends its note and clears its state: the next note
// on it sounds, finite.
TEST (VoiceGuard, NonFiniteVoiceIsSilencedAndPlaysAgain)
{
    nemora::test::SynthRig rig (4, 4, false);
    rig.parameters.gain = std::numeric_limits<float>::infinity();
    rig.parameters.sustain = 1.0f;
    rig.render (512, { { 0, on (60) } });

    auto& voice = rig.voice (0);
    EXPECT_TRUE (voice.silenceIfNotFinite());
    EXPECT_FALSE (voice.isActive());

    rig.parameters.gain = 0.5f;
    const auto next = rig.render (4096, { { 512, on (60) } });
    EXPECT_TRUE (nemora::test::allFiniteAndNormal (next));
    EXPECT_GT (peak (next), 1.0e-3f);
    EXPECT_FALSE (voice.silenceIfNotFinite());
}

// What the stages after the synthesiser give is always finite, and a sample that was not does
// not stay in the effect or the output filters.
TEST (OutputGuard, NonFiniteInputLeavesNothingBehind)
{
    ProcessorHarness h (44100.0, 512);
    h.setParameter (param::fxon, 1.0f);
    h.setParameter (param::mix, 0.5f);
    h.setParameter (param::regen, 0.8f);

    juce::AudioBuffer<float> input (2, 4096);

    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            input.setSample (channel, i, 0.3f * (float) std::sin (0.05 * i));

    input.setSample (0, 700, std::numeric_limits<float>::quiet_NaN());
    input.setSample (1, 1500, std::numeric_limits<float>::infinity());

    const auto out = h.processOutputStages (input);
    EXPECT_TRUE (nemora::test::allFiniteAndNormal (out));
    EXPECT_GT (peak (out, 3584, 512), 0.05f);
}

//==============================================================================
// "Voices" down from 16 to 3 under a held six-note chord: three notes sound on, the others end
// with the quick release of a stolen voice (4 ms) instead of every note being cut; up again,
// nothing audible changes.
TEST (VoicesChange, EndsOnlyTheNotesThatNoLongerFit)
{
    ProcessorHarness h (44100.0, 512);
    h.setParameter (param::sustain1, 1.0f);
    const auto before = h.render (8192, chordAt (0));
    ASSERT_EQ (h.activeVoices(), 6);

    h.setParameter (param::numvoices, 3.0f);
    const auto change = h.render (2048);

    EXPECT_EQ (h.activeVoices(), 3);
    EXPECT_EQ (h.processor().getSynth().getNumVoices(), 12);
    EXPECT_GT (peak (change, 0, 64), 0.5f * peak (before, 4096, 4096));   // no cut
    EXPECT_GT (nemora::test::rms (change, 0, 1024, 1024), 0.2f * nemora::test::rms (before, 0, 4096, 4096));

    // Growing the pool leaves the sounding voices as they are: the same samples as without.
    ProcessorHarness grown (44100.0, 512), held (44100.0, 512);

    for (auto* harness : { &grown, &held })
    {
        harness->setParameter (param::numvoices, 3.0f);
        harness->render (4096, chordAt (0));
    }

    grown.setParameter (param::numvoices, 16.0f);
    const auto a = grown.render (4096), b = held.render (4096);

    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

// Mono ("Voices" 1) keeps the first voice's note and ends the others quickly.
TEST (VoicesChange, MonoKeepsOneNote)
{
    ProcessorHarness h (44100.0, 512);
    h.setParameter (param::sustain1, 1.0f);
    h.render (8192, chordAt (0));
    h.setParameter (param::numvoices, 1.0f);
    const auto change = h.render (2048);

    EXPECT_EQ (h.activeVoices(), 1);
    EXPECT_GT (nemora::test::rms (change, 0, 1024, 1024), 1.0e-3f);
}

//==============================================================================
// The host's bypass fades the output to silence within 10 ms, and back when it ends; the
// instrument plays on meanwhile.
TEST (Bypass, FadesOutAndBackIn)
{
    ProcessorHarness h (44100.0, 32);
    h.setParameter (param::sustain1, 1.0f);
    const auto before = h.render (8192, chordAt (0));

    juce::AudioBuffer<float> block (2, 32);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> bypassed (2, 32 * 32);

    for (int b = 0; b < 32; ++b)
    {
        h.processor().processBlockBypassed (block, midi);
        for (int channel = 0; channel < 2; ++channel)
            bypassed.copyFrom (channel, b * 32, block, channel, 0, 32);
    }

    EXPECT_GT (peak (bypassed, 0, 32), 0.5f * peak (before, 4096, 4096));   // no cut at once
    EXPECT_EQ (peak (bypassed, 441, 32 * 32 - 441), 0.0f);                  // silent after 10 ms

    const auto back = h.render (2048);
    EXPECT_LT (peak (back, 0, 32), 0.1f * peak (before, 4096, 4096));       // fades back in
    EXPECT_GT (peak (back, 1024, 1024), 0.5f * peak (before, 4096, 4096));
}
} // namespace
