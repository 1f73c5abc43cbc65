// The synthesiser's pool of voices built ahead: a voice that comes back into use sounds as a
// newly built one, whatever it played before.
#include "common/ProcessorHarness.h"
#include "common/SynthRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using nemora::test::ProcessorHarness;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

/** A mono synthesiser of two pool voices, of which the first is in use. */
struct PooledSynth
{
    PooledSynth()
    {
        synth.enableLegacyMode (2, juce::Range<int> (1, 17));
        synth.setCurrentPlaybackSampleRate (sampleRate);

        for (int i = 0; i < 2; ++i)
            synth.addVoiceToPool (new SynthVoiceMPE());

        takeVoiceIntoUse();
        synth.voiceLimit = 1;
        synth.setMono (true);
    }

    void takeVoiceIntoUse()
    {
        synth.useVoicesFromPool (1);
        synth.clearNoteStack();
        voice().prepareVoice (sampleRate, blockSize, 2, true);
    }

    SynthVoiceMPE& voice() { return *dynamic_cast<SynthVoiceMPE*> (synth.getVoice (0)); }

    /** Renders `blocks` blocks with `parameters` pushed at each, the events in the first one. */
    juce::AudioBuffer<float> render (const VoiceParameters& parameters, int blocks, std::vector<std::pair<int, juce::MidiMessage>> events)
    {
        juce::AudioBuffer<float> output (2, blocks * blockSize), block (2, blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;

            if (b == 0)
                for (auto& [position, message] : events)
                    midi.addEvent (message, position);

            voice().applyParameters (parameters, blockSize);
            block.clear();
            synth.renderBlock (block, midi, blockSize);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, b * blockSize, block, channel, 0, blockSize);
        }

        return output;
    }

    gin::Synthesiser synth;
};

/** What the voice plays after it came back: every part that keeps state from note to note is
    moving (glide, filter fade, shift glide, saturator, width smoother, LFO phase). */
VoiceParameters laterSound()
{
    auto p = nemora::test::defaultVoiceParameters();
    p.bandFilter = 0.5f;
    p.shift = 5.0f;
    p.sat = 1.0f;
    p.lfoWave = 0.25f;
    p.lfoRate = 0.6f;
    p.lfoGainDepth = 0.5f;
    p.envHar = 0.5f;
    p.glide = 300.0f;
    return p;
}

TEST (VoicePool, AVoiceTakenBackIntoUseSoundsAsANewOne)
{
    // A used voice: cut while it sounds, with every state far from a new voice's.
    PooledSynth used;
    auto earlier = laterSound();
    earlier.bandFilter = 1.0f;
    earlier.shift = -12.0f;
    earlier.lfoWave = 0.5f;
    earlier.lfoRate = 0.2f;
    earlier.velo = 1.0f;
    used.render (earlier, 40, { { 0, on (48) }, { 3000, on (55) }, { 6000, off (55) } });
    ASSERT_TRUE (used.voice().isActive());
    used.takeVoiceIntoUse();

    PooledSynth fresh;
    const std::vector<std::pair<int, juce::MidiMessage>> melody { { 10, on (60) }, { 2000, on (62) }, { 5000, off (62) } };
    const auto expected = fresh.render (laterSound(), 60, melody);
    const auto actual = used.render (laterSound(), 60, melody);

    for (int i = 0; i < expected.getNumSamples(); ++i)
        ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << "sample " << i;
}

TEST (VoicePool, AVoiceTakenIntoUseIsSilent)
{
    PooledSynth synth;
    synth.render (laterSound(), 4, { { 0, on (60) } });
    ASSERT_TRUE (synth.voice().isActive());

    synth.takeVoiceIntoUse();
    EXPECT_FALSE (synth.voice().isActive());
    EXPECT_FALSE (synth.voice().stolen);

    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    synth.synth.renderBlock (block, {}, blockSize);
    EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f);
}

// The processor builds the largest pool any "Voices" asks for before the audio thread runs; a
// change of "Voices" only changes how many of those voices are in use.
TEST (VoicePool, TheProcessorsVoicesAllComeFromOnePoolBuiltAhead)
{
    ProcessorHarness harness;
    auto& synth = harness.processor().getSynth();
    ASSERT_EQ (synth.getPoolSize(), 100);

    for (const float voices : { 16.0f, 3.0f, 25.0f, 1.0f, 16.0f })
    {
        harness.setParameter (param::numvoices, voices);
        harness.render (512, { { 0, on (60) }, { 100, off (60) } });

        ASSERT_EQ (synth.getNumVoices(), 4 * (int) voices);

        for (int i = 0; i < synth.getNumVoices(); ++i)
            EXPECT_EQ (synth.getVoice (i), synth.getPoolVoice (i)) << voices << " voices, voice " << i;
    }
}
} // namespace
