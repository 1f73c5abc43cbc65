// The group path renders the steady voices side by side in lanes; whatever the patch, the
// events and the block sizes, the whole processor must render bit for bit what it renders with
// every voice on its own path.

#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/TestEnvironment.h"
#include "engine/parameters/ParameterTable.h"
#include "engine/voice/VoiceLaneRenderer.h"
#include "presets/UntrustedXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

using namespace nemora::test;

namespace
{
using Events = std::vector<TimedMidi>;

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

/** How the render is cut into blocks. */
enum class Blocks { one, b32, b512, varying };

const char* nameOf (Blocks b)
{
    switch (b)
    {
        case Blocks::one:     return "1";
        case Blocks::b32:     return "32";
        case Blocks::b512:    return "512";
        case Blocks::varying: return "varying";
    }

    return "?";
}

struct Patch
{
    std::string name;
    std::function<void (ProcessorHarness&)> setUp;
    std::function<Events (double rate)> events;

    /** Automation at absolute sample positions: (sample, parameter, value). */
    std::vector<std::tuple<juce::int64, int, float>> automation {};
};

struct EqualityCase
{
    Patch patch;
    Blocks blocks;
    double sampleRate;
    std::string name;
};

void PrintTo (const EqualityCase& c, std::ostream* os) { *os << c.name; }

juce::int64 at (double seconds, double rate) { return (juce::int64) (seconds * rate); }

/** A chord that starts, changes and ends inside blocks, with the wheels moving. */
Events chordEvents (double rate)
{
    Events e;
    const int notes[] = { 40, 43, 46, 49, 52, 55, 58, 61, 64, 67, 70, 73, 76, 79, 82, 85 };

    for (int i = 0; i < 16; ++i)
        e.push_back ({ at (0.001 * i, rate) + 3, on (notes[i], 60 + 4 * i) });

    e.push_back ({ at (0.35, rate) + 17, off (49) });
    e.push_back ({ at (0.40, rate) + 5, on (91, 127) });
    e.push_back ({ at (0.45, rate) + 101, off (40) });
    e.push_back ({ at (0.50, rate) + 33, off (64) });
    return e;
}

Events wheelEvents (double rate)
{
    auto e = chordEvents (rate);

    for (int i = 0; i < 20; ++i)
    {
        e.push_back ({ at (0.2 + 0.01 * i, rate) + 7, juce::MidiMessage::pitchWheel (1, 8192 + 300 * i) });
        e.push_back ({ at (0.25 + 0.01 * i, rate) + 11, juce::MidiMessage::controllerEvent (1, 1, 5 * i) });
    }

    return e;
}

/** More notes than voices: voices are stolen and their notes end inside blocks. */
Events stealEvents (double rate)
{
    Events e;

    for (int i = 0; i < 24; ++i)
    {
        e.push_back ({ at (0.02 * i, rate) + 13 * i, on (36 + 3 * i, 50 + i) });

        if (i % 3 == 0)
            e.push_back ({ at (0.02 * i + 0.05, rate) + 5, off (36 + 3 * i) });
    }

    return e;
}

Events monoEvents (double rate)
{
    Events e;
    const int notes[] = { 48, 55, 60, 52, 67, 43 };

    for (int i = 0; i < 6; ++i)
        e.push_back ({ at (0.08 * i, rate) + 9, on (notes[i], 90) });

    for (int i = 0; i < 5; ++i)
        e.push_back ({ at (0.08 * i + 0.1, rate) + 2, off (notes[i]) });

    return e;
}

void set (ProcessorHarness& h, int index, float value) { h.setParameter (index, value); }

/** The factory preset's values, set as a host would set them. */
void loadPreset (ProcessorHarness& h, const juce::File& file)
{
    const auto xml = quenlor::parseUntrustedXmlFile (file);
    ASSERT_NE (xml, nullptr) << file.getFullPathName();

    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = child->getStringAttribute ("id");

        for (auto* parameter : h.processor().getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == id)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 ((float) child->getDoubleAttribute ("value")));
    }
}

/** Every modulation up, both band filters at full resonance, the saturator on: no voice is
    ever steady, and each one's oscillator moves at every sample. */
void heavy (ProcessorHarness& h)
{
    set (h, param::oversmpld, 1.0f);
    set (h, param::lfowave, 0.25f);
    set (h, param::bpfilter1, 1.0f);
    set (h, param::qafilter1, 1.0f);
    set (h, param::crap, 1.0f);

    for (const int full : { param::lforate, param::lfoend, param::lfoquantize, param::lfomix, param::lfovolume, param::lfoshift })
        set (h, full, 1.0f);
}

std::vector<Patch> patches()
{
    std::vector<Patch> list;

    list.push_back ({ "default", nullptr, chordEvents });
    list.push_back ({ "default_wheels", [] (auto& h) { set (h, param::mwtarget, (float) param::volume1); }, wheelEvents });
    list.push_back ({ "random_lfo", [] (auto& h) { set (h, param::lfowave, 1.0f); }, chordEvents });
    list.push_back ({ "random_lfo_on_gain", [] (auto& h) { set (h, param::lfowave, 1.0f); set (h, param::lfovolume, 0.5f); set (h, param::lforate, 0.8f); },
                      chordEvents, { { 10000, param::lfovolume, 0.0f } } });
    list.push_back ({ "random_lfo_half_the_voices", [] (auto& h) { set (h, param::lfowave, 1.0f); }, chordEvents,
                      { { 4000, param::lfowave, 0.25f }, { 9000, param::lfowave, 1.0f }, { 14000, param::lfowave, 0.0f } } });
    list.push_back ({ "noise_on", [] (auto& h) { set (h, param::ss1, 1.0f); set (h, param::sv1, 0.5f); }, chordEvents,
                      { { 12000, param::ss1, 0.0f } } });
    list.push_back ({ "oversampling_switching", nullptr, chordEvents,
                      { { 3000, param::oversmpld, 1.0f }, { 7000, param::md1, 1.0f }, { 11000, param::oversmpld, 0.0f },
                        { 15000, param::md1, 2.0f }, { 19000, param::oversmpld, 1.0f } } });
    list.push_back ({ "threshold_gate_oversampled", [] (auto& h) { set (h, param::md1, 1.0f); set (h, param::oversmpld, 1.0f); set (h, param::pl1, 0.6f); },
                      chordEvents });
    list.push_back ({ "steal_and_end", [] (auto& h) { set (h, param::numvoices, 4.0f); set (h, param::release1, 0.01f); }, stealEvents });
    list.push_back ({ "mono_glide", [] (auto& h) { set (h, param::numvoices, 1.0f); set (h, param::gliderate, 150.0f); }, monoEvents });
    list.push_back ({ "saturator_and_filter_moves", [] (auto& h) { set (h, param::crap, 1.0f); }, chordEvents,
                      { { 6000, param::bpfilter1, 0.5f }, { 12000, param::bpfilter1, 0.0f }, { 16000, param::crap, 0.0f } } });
    list.push_back ({ "heavy", heavy, wheelEvents });
    list.push_back ({ "heavy_square_gate_steal_and_end",
                      [] (auto& h) { heavy (h); set (h, param::md1, 0.0f); set (h, param::numvoices, 4.0f); set (h, param::release1, 0.01f); },
                      stealEvents });
    list.push_back ({ "heavy_sweeps_and_gate_switching",
                      [] (auto& h) { heavy (h); set (h, param::pt1, 0.35f); set (h, param::ps1, 1.0f); set (h, param::pe1, 0.2f); },
                      chordEvents, { { 5000, param::oversmpld, 0.0f }, { 9000, param::md1, 2.0f }, { 13000, param::lfowave, 1.0f }, { 17000, param::lfowave, 0.5f } } });
    list.push_back ({ "gain_ramps", nullptr, chordEvents,
                      { { 5000, param::volume1, 0.2f }, { 9000, param::volume1, 0.9f } } });

    // Start, End and Pitch glide across the control block while the chord sounds: with the gate
    // of each mode, in the middle of a long sweep, and with the LFO moving the sweep end too.
    const std::vector<std::tuple<juce::int64, int, float>> pitchMoves { { 3000, param::pe1, 0.8f }, { 3100, param::qt1, 0.9f },
                                                                        { 6000, param::ps1, 0.1f }, { 6700, param::pe1, 0.3f },
                                                                        { 8300, param::qt1, 0.2f }, { 8400, param::pe1, 0.55f },
                                                                        { 11000, param::md1, 2.0f }, { 11500, param::qt1, 0.7f },
                                                                        { 14000, param::md1, 0.0f }, { 14100, param::qt1, 0.35f },
                                                                        { 16000, param::pe1, 0.62f } };
    list.push_back ({ "pitch_glides", [] (auto& h) { set (h, param::pl1, 0.4f); set (h, param::pt1, 0.5f); set (h, param::ps1, 0.9f); },
                      chordEvents, pitchMoves });
    list.push_back ({ "pitch_glides_with_lfo_pitch", [] (auto& h) { set (h, param::lfowave, 0.25f); set (h, param::lforate, 0.9f); set (h, param::lfoend, 0.7f);
                                                                 set (h, param::lfoquantize, 0.5f); set (h, param::lfo2quantize, 1.0f); },
                      chordEvents, pitchMoves });
    list.push_back ({ "heavy_pitch_glides", heavy, chordEvents, pitchMoves });
    list.push_back ({ "wheel_on_end", [] (auto& h) { set (h, param::mwtarget, (float) param::pe1); }, wheelEvents });

    // Width moves the gates' levels at every sample while it glides; a closed gate keeps the
    // level it closed at.
    const std::vector<std::tuple<juce::int64, int, float>> widthMoves { { 3000, param::hr1, 1.0f }, { 8000, param::hr1, 0.0f },
                                                                        { 12500, param::hr1, 0.7f }, { 17000, param::hr1, 0.304f } };
    list.push_back ({ "width_moves", nullptr, chordEvents, widthMoves });
    list.push_back ({ "width_moves_plain", [] (auto& h) { set (h, param::oversmpld, 0.0f); }, chordEvents, widthMoves });
    list.push_back ({ "width_moves_square_gate", [] (auto& h) { set (h, param::md1, 2.0f); }, chordEvents, widthMoves });
    list.push_back ({ "width_on_the_wheel", [] (auto& h) { set (h, param::mwtarget, (float) param::hr1); }, wheelEvents });

    // The band filters glide to new "Reso", "env Filter" and "shift Hz" values (a long rise
    // among them), are switched off while they glide and come back.
    list.push_back ({ "filter_glides", [] (auto& h) { set (h, param::bpfilter1, 0.75f); set (h, param::qafilter1, 1.0f); },
                      chordEvents,
                      { { 3000, param::fffilter1, -24.0f }, { 6000, param::fffilter1, 24.0f }, { 8000, param::qafilter1, 0.0f },
                        { 9500, param::envfilter1, -1.0f }, { 11900, param::envfilter1, 0.6f }, { 12000, param::bpfilter1, 0.0f },
                        { 14000, param::bpfilter1, 0.5f }, { 16000, param::qafilter1, 0.8f }, { 16100, param::fffilter1, 5.0f } } });

    auto files = juce::File (NEMORA_FACTORY_PRESETS).findChildFiles (juce::File::findFiles, false, "*.xml");
    files.sort();

    for (const auto& file : files)
        list.push_back ({ "preset_" + file.getFileNameWithoutExtension().replaceCharacters (" -'&", "____").retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString(),
                          [file] (auto& h)
                          {
                              loadPreset (h, file);
                          },
                          chordEvents });

    return list;
}

std::vector<EqualityCase> cases()
{
    std::vector<EqualityCase> list;
    const auto add = [&list] (const Patch& p, Blocks b, double rate)
    {
        list.push_back ({ p, b, rate, p.name + "_" + nameOf (b) + "_" + std::to_string ((int) rate) });
    };

    for (const auto& p : patches())
    {
        const bool preset = p.name.rfind ("preset_", 0) == 0;

        // Every patch with changing blocks at both rates; the patches of their own also with
        // each fixed block size.
        add (p, Blocks::varying, 44100.0);
        add (p, Blocks::varying, 96000.0);

        if (! preset)
            for (const auto b : { Blocks::one, Blocks::b32, Blocks::b512 })
                add (p, b, b == Blocks::b32 ? 96000.0 : 44100.0);
    }

    return list;
}

int blockLengthAt (Blocks b, int index)
{
    constexpr int varying[] = { 1, 511, 64, 7, 300, 2, 129, 512, 33, 256, 3, 90 };

    switch (b)
    {
        case Blocks::one:     return 1;
        case Blocks::b32:     return 32;
        case Blocks::b512:    return 512;
        case Blocks::varying: return varying[index % 12];
    }

    return 1;
}

/** Renders the case through the whole processor with the group path in `mode`. */
juce::AudioBuffer<float> renderCase (const EqualityCase& c, VoiceLaneMode mode, long long* grouped = nullptr, long long* moving = nullptr)
{
    const double seconds = c.blocks == Blocks::one ? 0.3 : 0.6;
    const auto total = (int) (seconds * c.sampleRate);

    ProcessorHarness h (c.sampleRate, 512);
    h.processor().setVoiceLaneMode (mode);

    if (c.patch.setUp)
        c.patch.setUp (h);

    // Every source of chance (the random LFO shapes, the noise, the arpeggiator's random
    // order) starts from the processor's prepare, so both renders draw the same numbers.
    const auto events = c.patch.events (c.sampleRate);
    auto automation = c.patch.automation;

    juce::AudioBuffer<float> out (2, total);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (int done = 0, index = 0; done < total; ++index)
    {
        const int n = std::min (blockLengthAt (c.blocks, index), total - done);

        for (const auto& [sample, parameter, value] : automation)
            if (sample >= done && sample < done + n)
                h.setParameter (parameter, value);

        block.setSize (2, n, false, false, true);
        midi.clear();

        for (const auto& e : events)
            if (e.sample >= done && e.sample < done + n)
                midi.addEvent (e.message, (int) (e.sample - done));

        h.renderBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            out.copyFrom (channel, done, block, channel, 0, n);

        done += n;
    }

    if (grouped != nullptr)
        *grouped = h.processor().getVoiceLanes().getGroupedSamples();

    if (moving != nullptr)
        *moving = h.processor().getVoiceLanes().getMovingSamples();

    return out;
}

/** The first sample whose bits differ, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getReadPointer (channel) + i, b.getReadPointer (channel) + i, sizeof (float)) != 0)
                return i;

    return -1;
}

class GroupPathEquality : public ::testing::TestWithParam<EqualityCase> {};

TEST_P (GroupPathEquality, RendersWhatEveryVoiceRendersOnItsOwn)
{
    if (! steadyLanesBuilt)
        GTEST_SKIP() << "built without the lane kernels (not an x86-64 build): every voice renders on its own path";

    const auto& c = GetParam();
    const auto reference = renderCase (c, VoiceLaneMode::off);

    ASSERT_GT (reference.getMagnitude (0, reference.getNumSamples()), 0.0f) << "the case must sound";

    for (const auto mode : { VoiceLaneMode::sse2, VoiceLaneMode::avx2 })
    {
        const bool avx2 = mode == VoiceLaneMode::avx2;

        if (avx2 && ! VoiceLaneRenderer::processorHasAvx2())
        {
            std::cout << "[   NOTE   ] no AVX2 on this processor: the four-lane form is not tested\n";
            continue;
        }

        long long grouped = 0, moving = 0;
        const auto lanes = renderCase (c, mode, &grouped, &moving);
        const int i = firstDifference (reference, lanes);

        EXPECT_EQ (i, -1) << (avx2 ? "AVX2" : "SSE2") << " differs first at sample " << i << ": "
                          << lanes.getSample (0, std::max (i, 0)) << " against " << reference.getSample (0, std::max (i, 0));

        // The default sound's chord must actually be rendered in groups (a block of one sample
        // has no steady run: its only sample takes the full path).
        if (c.patch.name == "default" && c.blocks != Blocks::one)
        {
            EXPECT_GT (grouped, c.sampleRate * 0.3) << (avx2 ? "AVX2" : "SSE2");
        }

        // And the heavy patch's voices must have their oscillators stepped in moving groups,
        // as must those of the patches with Width gliding for a while after each move.
        if (c.patch.name == "heavy" && c.blocks != Blocks::one)
        {
            EXPECT_GT (moving, c.sampleRate * 0.3) << (avx2 ? "AVX2" : "SSE2");
        }

        if (c.patch.name.rfind ("width_moves", 0) == 0 && c.blocks != Blocks::one)
        {
            EXPECT_GT (moving, c.sampleRate * 0.1) << (avx2 ? "AVX2" : "SSE2");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, GroupPathEquality, ::testing::ValuesIn (cases()), CaseName());
} // namespace
