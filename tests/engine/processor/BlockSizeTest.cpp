// The host's block size never changes the sound: the same notes on the same settings render
// the same samples at any block size, the arpeggiator's steps land on their own samples, and
// notes shorter than a block sound.
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/TestPlayHead.h"
#include "platform/CrtRandom.h"
#include "presets/UntrustedXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

using namespace nemora::test;

namespace
{
constexpr int varyingBlocks = 0;
constexpr double hostBpm = 120.0;

struct Event
{
    int sample;
    juce::MidiMessage message;
};

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

/** Drives a prepared processor in blocks of one size (or of sizes that vary), with an optional
    host transport whose position each block carries. */
class BlockRenderer
{
public:
    BlockRenderer (double rate, int block) : harness (rate, block > 0 ? block : 512), blockSize (block) {}
    ~BlockRenderer() { processor().setPlayHead (nullptr); }

    RarorAvezaAudioProcessor& processor() { return harness.processor(); }

    void useHostTransport()
    {
        head.setBpm (hostBpm);
        head.setPlaying (true);
        processor().setPlayHead (&head);
    }

    juce::AudioBuffer<float> render (int numSamples, const std::vector<Event>& events)
    {
        const double rate = harness.getSampleRate();
        juce::AudioBuffer<float> output (2, numSamples), block (2, 4096);
        juce::MidiBuffer midi;
        juce::Random sizes (42);

        for (int done = 0; done < numSamples;)
        {
            const int n = std::min (blockSize > 0 ? blockSize : 1 + sizes.nextInt (700), numSamples - done);
            block.setSize (2, n, false, false, true);
            midi.clear();

            for (const auto& event : events)
                if (event.sample >= done && event.sample < done + n)
                    midi.addEvent (event.message, event.sample - done);

            // The host's position at the block's start, as a host reports it.
            head.info.setTimeInSamples (done);
            head.info.setPpqPosition (done / rate * hostBpm / 60.0);

            harness.renderBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, done, block, channel, 0, n);

            done += n;
        }

        return output;
    }

    ProcessorHarness harness;
    TestPlayHead head { hostBpm, false };
    int blockSize;
};

void loadPreset (ProcessorHarness& h, const char* name)
{
    const auto xml = quenlor::parseUntrustedXmlFile (juce::File (NEMORA_FACTORY_PRESETS).getChildFile (juce::String (name) + ".xml"));
    ASSERT_NE (xml, nullptr) << name;

    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        for (auto* parameter : h.processor().getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->getParameterID() == child->getStringAttribute ("id"))
                ranged->setValueNotifyingHost (ranged->convertTo0to1 ((float) child->getDoubleAttribute ("value")));
}

void usePluck (ProcessorHarness& h)
{
    h.setParameter (param::attack1, 0.001f);
    h.setParameter (param::decay1, 0.05f);
    h.setParameter (param::sustain1, 0.0f);
    h.setParameter (param::release1, 0.05f);
}

/** Every modulation up, both band filters at full resonance, the saturator on. */
void useHeavyPatch (ProcessorHarness& h)
{
    h.setParameter (param::numvoices, 25.0f);
    h.setParameter (param::oversmpld, 1.0f);
    h.setParameter (param::lfowave, 0.25f);
    h.setParameter (param::bpfilter1, 1.0f);
    h.setParameter (param::qafilter1, 1.0f);
    h.setParameter (param::crap, 1.0f);

    for (const int full : { param::lforate, param::lfoend, param::lfoquantize, param::lfomix, param::lfovolume, param::lfoshift })
        h.setParameter (full, 1.0f);
}

// Notes that start and end off any block start, one of them during another's release.
const std::vector<Event> melody { { 100, on (60) },   { 3000, on (64, 90) }, { 9001, off (60) },
                                  { 12345, on (67) }, { 18000, off (64) },   { 18000, off (67) } };

const std::vector<Event> heldChord { { 100, on (60) }, { 100, on (64) }, { 100, on (67) },
                                     { 20000, off (60) }, { 20000, off (64) }, { 20000, off (67) } };

std::vector<Event> heavyChord()
{
    std::vector<Event> events;

    for (int i = 0; i < 8; ++i)
        events.push_back ({ 50 + 300 * i, on (40 + 3 * i) });

    for (int i = 0; i < 8; ++i)
        events.push_back ({ 15000 + 7 * i, off (40 + 3 * i) });

    return events;
}

struct SoundCase
{
    std::string name;
    double rate;
    std::function<void (ProcessorHarness&)> setUp;
    std::vector<Event> events;
    bool hostPlaying = false;
};

void PrintTo (const SoundCase& c, std::ostream* os) { *os << c.name; }

juce::AudioBuffer<float> renderCase (const SoundCase& c, int blockSize, int numSamples)
{
    BlockRenderer renderer (c.rate, blockSize);
    c.setUp (renderer.harness);

    // The space effect's wander draws from the thread's generator: every render from its start.
    quenlor::platform::crtSeed (1);

    if (c.hostPlaying)
        renderer.useHostTransport();

    return renderer.render (numSamples, c.events);
}

/** The first sample whose bits differ, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (std::memcmp (a.getReadPointer (channel, i), b.getReadPointer (channel, i), sizeof (float)) != 0)
                return i;

    return -1;
}

float peak (const juce::AudioBuffer<float>& audio) { return audio.getMagnitude (0, audio.getNumSamples()); }

class SameSamplesAtAnyBlockSize : public ::testing::TestWithParam<SoundCase> {};

// Each render is compared with the one in blocks of 512, sample for sample and bit for bit:
// every stage takes its once-per-block settings at the same samples of the control grid, and
// the voices step the same samples in the same order whatever the cuts.
TEST_P (SameSamplesAtAnyBlockSize, MatchesTheRenderIn512SampleBlocks)
{
    const auto& c = GetParam();
    constexpr int length = 24000;
    const auto reference = renderCase (c, 512, length);
    ASSERT_GT (peak (reference), 1.0e-3f) << "the case must sound";

    for (const int blockSize : { 1, 7, 32, 64, 4096, varyingBlocks })
    {
        const auto render = renderCase (c, blockSize, length);
        EXPECT_EQ (firstDifference (render, reference), -1) << "blocks of " << (blockSize > 0 ? std::to_string (blockSize) : "varying size");
    }
}

std::vector<SoundCase> soundCases()
{
    std::vector<SoundCase> cases;

    for (const double rate : { 44100.0, 96000.0 })
    {
        const std::string at = rate == 44100.0 ? "_44k" : "_96k";
        const auto add = [&] (const std::string& name, std::function<void (ProcessorHarness&)> setUp,
                              const std::vector<Event>& events, bool hostPlaying = false)
        { cases.push_back ({ name + at, rate, std::move (setUp), events, hostPlaying }); };

        add ("default", [] (ProcessorHarness&) {}, melody);
        add ("pluck", usePluck, melody);
        add ("pad", [] (ProcessorHarness& h) { loadPreset (h, "Glass Pad"); }, melody);
        add ("heavy", useHeavyPatch, heavyChord());
        add ("arp_free_running", [] (ProcessorHarness& h) { loadPreset (h, "Octave Up Arp"); }, heldChord);
        add ("arp_host_synced", [] (ProcessorHarness& h) { loadPreset (h, "Octave Up Arp"); }, heldChord, true);
        add ("arp_swung_host_synced", [] (ProcessorHarness& h) { loadPreset (h, "Swing Bounce"); }, heldChord, true);
    }

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Sounds, SameSamplesAtAnyBlockSize, ::testing::ValuesIn (soundCases()), CaseName());
} // namespace
