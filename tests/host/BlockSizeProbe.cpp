// A tool, not a test: loads a Nemora.vst3 bundle (the built one, or the one named on the
// command line, e.g. an older build's) as a host would and measures what the host's block size
// does to the sound:
//  - the arpeggiator's onsets against the tempo grid, host-synced at 120 BPM and free running,
//    rate 1/8, at several block sizes and rates (ms; each onset is found in the audio and set
//    against a lone note's onset rendered one sample at a time by the same plug-in);
//  - a pluck's one-second RMS (dB) and the arpeggiator presets' level at each block size;
//  - the peak of notes of 1, 8 and 24 samples at each block size;
//  - with --dump FILE, the raw samples (float32, left then right) of a fixed render at 512;
//  - with --bank, a hash of each factory preset's render in blocks of 512 that start at the
//    prepare (notes on and off inside blocks, no setting changed while it plays), for
//    comparing two builds;
//  - with --repeat, --wheel, --sweep or --events, when the settings and chances act
//    (ControlTimingProbe.h): two renders of every factory preset, the mod wheel's delay, the
//    steps of an automated sweep of "End", and the heap operations of dense events in blocks
//    longer than prepared.
//     build/tests/host/NemoraBlockSizeProbe_artefacts/Release/NemoraBlockSizeProbe [bundle] [--dump FILE] [--bank]
//         [--repeat] [--wheel] [--sweep] [--events]
#include "BlockRender.h"
#include "ControlTimingProbe.h"
#include "Vst3Loading.h"
#include "common/TestPlayHead.h"
#include "engine/parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using nemora::host::TimedEvent;
using nemora::host::renderBlocks;
using nemora::host::setParameter;

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate, int blockSize)
{
    juce::String error;
    return nemora::host::loadVst3 (bundle, sampleRate, blockSize, error);
}

/** Renders in blocks of `blockSize` (0: sizes that vary), advancing `head` when given. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                 const std::vector<TimedEvent>& events, nemora::test::TestPlayHead* head)
{
    juce::Random sizes (7);
    const auto sizeAt = [blockSize, &sizes] (int) { return blockSize > 0 ? blockSize : 1 + sizes.nextInt (700); };
    return renderBlocks (plugin, numSamples, std::max (blockSize, 4096), sizeAt, events, head);
}

/** A short blip on every note: so that each step's onset stands alone in the audio. */
void useShortNotes (juce::AudioPluginInstance& plugin)
{
    setParameter (plugin, param::attack1, 0.001f);
    setParameter (plugin, param::decay1, 0.03f);
    setParameter (plugin, param::sustain1, 0.0f);
    setParameter (plugin, param::release1, 0.01f);
}

/** Samples where the level first exceeds `threshold` after at least `quiet` samples below it. */
std::vector<int> onsets (const juce::AudioBuffer<float>& audio, float threshold, int quiet)
{
    std::vector<int> found;
    int below = quiet;

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        if (std::abs (audio.getSample (0, i)) > threshold)
        {
            if (below >= quiet)
                found.push_back (i);

            below = 0;
        }
        else
        {
            ++below;
        }
    }

    return found;
}

constexpr float onsetThreshold = 1.0e-3f;
constexpr int quietBeforeOnset = 2000;
constexpr int middleC = 60;

/** How late a lone note's audio crosses the threshold after its note-on, in samples. */
int onsetLatency (const juce::File& bundle, double rate)
{
    auto plugin = loadPlugin (bundle, rate, 1);
    useShortNotes (*plugin);
    const int at = 1000;
    const auto audio = render (*plugin, at + 4000, 1, { { at, juce::MidiMessage::noteOn (1, middleC, (juce::uint8) 100) } }, nullptr);
    const auto found = onsets (audio, onsetThreshold, quietBeforeOnset);
    return found.empty() ? 0 : found.front() - at;
}

void printArpOnsets (const juce::File& bundle, double rate, int blockSize, bool hostSynced, int latency)
{
    auto plugin = loadPlugin (bundle, rate, blockSize > 0 ? blockSize : 4096);
    nemora::test::TestPlayHead head (120.0, hostSynced);
    plugin->setPlayHead (&head);
    useShortNotes (*plugin);
    setParameter (*plugin, param::arpon, 1.0f);
    setParameter (*plugin, param::arprate, 6.0f); // 1/8

    // The key goes down off any block start; a step is a quarter of a second at 120 BPM.
    const int press = 700;
    const double step = rate * 0.25;
    const int length = (int) (rate * 4.0);
    const auto audio = render (*plugin, length, blockSize, { { press, juce::MidiMessage::noteOn (1, middleC, (juce::uint8) 100) } },
                               &head);
    plugin->setPlayHead (nullptr);

    // The key's own note sounds at the press; the steps follow. Host-synced steps lie on the
    // host's grid of steps from position 0, free-running ones a step after the press.
    double lowest = 1.0e9, highest = -1.0e9;
    int count = 0;

    for (auto onset : onsets (audio, onsetThreshold, quietBeforeOnset))
    {
        const double heard = onset - latency;

        if (heard < press + rate * 0.01)
            continue;

        const double grid = hostSynced ? std::round (heard / step) * step : press + std::round ((heard - press) / step) * step;
        const double errorMs = (heard - grid) / rate * 1000.0;
        lowest = std::min (lowest, errorMs);
        highest = std::max (highest, errorMs);
        ++count;
    }

    std::printf ("arp %-11s %6.0f Hz  block %-7s  %2d steps  onset error %+8.2f .. %+8.2f ms (%+.1f .. %+.1f samples)\n",
                 hostSynced ? "host-synced" : "free", rate, blockSize > 0 ? juce::String (blockSize).toRawUTF8() : "varying",
                 count, lowest, highest, lowest * rate / 1000.0, highest * rate / 1000.0);
}

void printPluckRms (const juce::File& bundle, double rate, int blockSize)
{
    auto plugin = loadPlugin (bundle, rate, blockSize > 0 ? blockSize : 4096);
    setParameter (*plugin, param::attack1, 0.001f);
    setParameter (*plugin, param::decay1, 0.05f);
    setParameter (*plugin, param::sustain1, 0.0f);
    setParameter (*plugin, param::release1, 0.05f);

    const int length = (int) rate;
    const auto audio = render (*plugin, length, blockSize, { { 0, juce::MidiMessage::noteOn (1, middleC, (juce::uint8) 100) } }, nullptr);
    const double rms = audio.getRMSLevel (0, 0, length);

    std::printf ("pluck (decay 50 ms) %6.0f Hz  block %-7s  one-second RMS %7.2f dB\n", rate,
                 blockSize > 0 ? juce::String (blockSize).toRawUTF8() : "varying", juce::Decibels::gainToDecibels (rms, -200.0));
}

/** The peak of notes of 1, 8 and 24 samples (note-on off any block start), default sound. */
void printShortNotes (const juce::File& bundle, int blockSize)
{
    std::printf ("short notes, block %-5d peak:", blockSize);

    for (const int length : { 1, 8, 24 })
    {
        auto plugin = loadPlugin (bundle, 44100.0, blockSize);
        const int at = 1000;
        const auto audio = render (*plugin, 8192, blockSize,
                                   { { at, juce::MidiMessage::noteOn (1, middleC, (juce::uint8) 100) },
                                     { at + length, juce::MidiMessage::noteOff (1, middleC) } }, nullptr);
        std::printf ("  %2d samples %7.1f dB", length, juce::Decibels::gainToDecibels ((double) audio.getMagnitude (0, 8192), -200.0));
    }

    std::printf ("\n");
}

/** A fixed render at 512 of the default sound (notes, a short note, a chord), for comparing
    two builds sample for sample. */
void dumpReference (const juce::File& bundle, const juce::File& file)
{
    auto plugin = loadPlugin (bundle, 44100.0, 512);
    std::vector<TimedEvent> events;

    if (juce::SystemStats::getEnvironmentVariable ("PROBE_FX", {}).isNotEmpty())
    {
        setParameter (*plugin, param::fxon, 1.0f);
        setParameter (*plugin, param::mix, 0.5f);
    }

    for (int i = 0; i < 5; ++i)
        events.push_back ({ i * 512 * 7, juce::MidiMessage::noteOn (1, 60 + 3 * i, (juce::uint8) 100) });

    events.push_back ({ 40000, juce::MidiMessage::noteOff (1, 60) });
    const auto audio = render (*plugin, 88200, 512, events, nullptr);

    file.deleteFile();
    juce::FileOutputStream out (file);

    for (int channel = 0; channel < 2; ++channel)
        out.write (audio.getReadPointer (channel), (size_t) audio.getNumSamples() * sizeof (float));
}
/** Sets a preset file's values, with noise and the arpeggiator's random choices set aside
    (builds before they started from prepare drew them from the clock), so that the hashes of
    two builds compare for every preset. */
void applyPreset (juce::AudioPluginInstance& plugin, const juce::XmlElement& preset)
{
    for (const auto* child : preset.getChildWithTagNameIterator ("PARAM"))
    {
        for (int i = 0; i < numParameters; ++i)
        {
            if (child->getStringAttribute ("id") != parameterTable[i].id)
                continue;

            auto value = (float) child->getDoubleAttribute ("value");

            if (i == param::ss1 || ((i == param::arpmode || i == param::arpVelo) && value >= 4.0f))
                value = 0.0f;

            setParameter (plugin, i, value);
        }
    }
}

/** The arpeggiator presets' level over a held chord, free running. */
void printArpPresetLevels (const juce::File& bundle)
{
    for (const char* name : { "Octave Up Arp", "Swing Bounce", "Random Glitter" })
    {
        const auto xml = juce::parseXML (juce::File (NEMORA_FACTORY_PRESETS).getChildFile (juce::String (name) + ".xml"));

        if (xml == nullptr)
            continue;

        for (const int blockSize : { 1, 32, 512, 4096 })
        {
            auto plugin = loadPlugin (bundle, 44100.0, blockSize);
            applyPreset (*plugin, *xml);
            std::vector<TimedEvent> chord;

            for (const int note : { 60, 64, 67 })
                chord.push_back ({ 700, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });

            const int length = 44100 * 3;
            const auto audio = render (*plugin, length, blockSize, chord, nullptr);
            std::printf ("preset %-15s block %-5d  three-second RMS %7.2f dB\n", name, blockSize,
                         juce::Decibels::gainToDecibels ((double) audio.getRMSLevel (0, 0, length), -200.0));
        }
    }
}

/** FNV-1a over the bit patterns of both channels. */
juce::uint64 hashOf (const juce::AudioBuffer<float>& audio)
{
    juce::uint64 value = 14695981039346656037ull;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* bytes = reinterpret_cast<const juce::uint8*> (audio.getReadPointer (channel));

        for (size_t i = 0; i < (size_t) audio.getNumSamples() * sizeof (float); ++i)
        {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }

    return value;
}

void printBankHashes (const juce::File& bundle)
{
    auto files = juce::File (NEMORA_FACTORY_PRESETS).findChildFiles (juce::File::findFiles, false, "*.xml");
    files.sort();

    for (const auto& file : files)
    {
        const auto xml = juce::parseXML (file);

        if (xml == nullptr)
            continue;

        for (const double rate : { 44100.0, 96000.0 })
        {
            auto plugin = loadPlugin (bundle, rate, 512);

            applyPreset (*plugin, *xml);

            const std::vector<TimedEvent> events { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                                                   { 300, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) },
                                                   { 9000, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 80) },
                                                   { 30000, juce::MidiMessage::noteOff (1, 64) },
                                                   { 50000, juce::MidiMessage::noteOff (1, 60) },
                                                   { 50000, juce::MidiMessage::noteOff (1, 67) } };
            const auto audio = render (*plugin, 512 * 160, 512, events, nullptr);
            std::printf ("%016llx  %6.0f Hz  %s\n", (unsigned long long) hashOf (audio), rate,
                         file.getFileNameWithoutExtension().toRawUTF8());
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::File bundle (NEMORA_VST3_BUNDLE);
    juce::File dump;
    bool bank = false;
    juce::StringArray timing;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument == "--dump" && i + 1 < argc)
            dump = juce::File (juce::String (argv[++i]));
        else if (argument == "--bank")
            bank = true;
        else if (argument == "--repeat" || argument == "--wheel" || argument == "--sweep" || argument == "--events")
            timing.add (argument);
        else
            bundle = juce::File (argument);
    }

    if (loadPlugin (bundle, 44100.0, 512) == nullptr)
    {
        std::fprintf (stderr, "cannot load %s\n", bundle.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("%s\n", bundle.getFullPathName().toRawUTF8());

    if (dump != juce::File())
    {
        dumpReference (bundle, dump);
        return 0;
    }

    if (bank)
    {
        printBankHashes (bundle);
        return 0;
    }

    if (! timing.isEmpty())
    {
        if (timing.contains ("--repeat"))
            nemora::host::printRepeatedRenders (bundle);

        if (timing.contains ("--wheel"))
            nemora::host::printWheelDelays (bundle);

        if (timing.contains ("--sweep"))
            nemora::host::printSweepSteps (bundle);

        if (timing.contains ("--events"))
            nemora::host::printDenseEventAllocations (bundle);

        return 0;
    }

    for (const double rate : { 44100.0, 96000.0 })
    {
        const int latency = onsetLatency (bundle, rate);
        std::printf ("lone note's onset found %d samples after its note-on at %.0f Hz\n", latency, rate);

        for (const bool hostSynced : { true, false })
            for (const int blockSize : { 1, 32, 512, 4096, 0 })
                if (rate == 44100.0 || blockSize == 512)
                    printArpOnsets (bundle, rate, blockSize, hostSynced, latency);
    }

    for (const int blockSize : { 1, 32, 512, 4096, 0 })
        printPluckRms (bundle, 44100.0, blockSize);

    printArpPresetLevels (bundle);

    for (const int blockSize : { 1, 32, 512, 4096 })
        printShortNotes (bundle, blockSize);

    return 0;
}
