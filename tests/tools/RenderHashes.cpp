// A tool, not a test: renders every factory preset through a few fixed scripts (notes, stealing,
// changes of "Voices", the arpeggiator, the space effect) and prints one hash of the output
// samples per render. Two runs of the same code print the same lines; a change that must not
// alter the sound is checked by comparing the lines before and after it:
//     build/tests/NemoraRenderHashes > before.txt  ...  build/tests/NemoraRenderHashes | diff before.txt -
// Noise, the arpeggiator's random mode and its random accents drew freshly seeded numbers in
// builds before they started from prepare, so every preset is also rendered with those three
// set aside ("fixed" lines): those lines stay comparable with such builds for every preset.
#include "common/ProcessorHarness.h"
#include "common/TestEnvironment.h"
#include "presets/UntrustedXml.h"

#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
using nemora::test::ProcessorHarness;
using nemora::test::TimedMidi;

/** FNV-1a over the bit patterns of both channels. */
struct SampleHash
{
    juce::uint64 value = 14695981039346656037ull;

    void add (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                juce::uint32 bits;
                const float sample = buffer.getSample (channel, i);
                std::memcpy (&bits, &sample, sizeof (bits));

                for (int byte = 0; byte < 4; ++byte)
                {
                    value ^= (bits >> (8 * byte)) & 0xFFu;
                    value *= 1099511628211ull;
                }
            }
        }
    }
};

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage cc (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

/** A render in steps: each step sets parameters, then renders a stretch with its events
    (positions relative to the start of the stretch). */
class Script
{
public:
    Script (ProcessorHarness& h) : harness (h) {}

    void set (int index, float value) { harness.setParameter (index, value); }

    void play (double seconds, std::vector<std::pair<double, juce::MidiMessage>> events = {})
    {
        const auto rate = harness.getSampleRate();
        std::vector<TimedMidi> timed;

        for (auto& [at, message] : events)
            timed.push_back ({ position + (juce::int64) (at * rate), message });

        const auto length = (juce::int64) (seconds * rate);
        hash.add (harness.render (length, timed));
        position += length;
    }

    SampleHash hash;

private:
    ProcessorHarness& harness;
    juce::int64 position = 0;
};

std::vector<std::pair<double, juce::MidiMessage>> chordOf25 (double at)
{
    std::vector<std::pair<double, juce::MidiMessage>> events;

    for (int i = 0; i < 25; ++i)
        events.push_back ({ at + 0.001 * i, on (36 + 2 * i, 40 + 3 * i) });

    return events;
}

void releaseChordOf25 (std::vector<std::pair<double, juce::MidiMessage>>& events, double at)
{
    for (int i = 0; i < 25; ++i)
        events.push_back ({ at, off (36 + 2 * i) });
}

void playNotes (Script& s)
{
    s.play (1.8, { { 0.0, on (60) }, { 0.0, on (64, 90) }, { 0.01, on (67, 80) },
                   { 0.3, juce::MidiMessage::pitchWheel (1, 12000) }, { 0.5, juce::MidiMessage::pitchWheel (1, 8192) },
                   { 0.6, cc (1, 64) }, { 0.8, off (64) }, { 1.0, on (64) }, { 1.05, on (64, 70) },
                   { 1.2, cc (64, 127) }, { 1.3, off (60) }, { 1.3, off (67) }, { 1.3, off (64) }, { 1.6, cc (64, 0) } });

    auto chord = chordOf25 (0.0);
    releaseChordOf25 (chord, 0.6);
    s.play (0.8, chord);

    s.play (2.4, { { 0.0, on (72) }, { 0.1, cc (123, 0) }, { 0.2, on (74) }, { 0.4, cc (120, 0) },
                   { 0.5, on (48) }, { 0.5, on (55) }, { 1.0, off (48) }, { 1.0, off (55) } });
}

void changeVoices (Script& s)
{
    s.play (0.4, { { 0.0, on (60) }, { 0.0, on (64) }, { 0.0, on (67) } });
    s.set (param::numvoices, 3.0f);
    s.play (0.6, { { 0.1, on (69) }, { 0.2, on (71) }, { 0.25, on (72) }, { 0.3, on (74) }, { 0.5, off (69) } });
    s.set (param::numvoices, 1.0f);
    s.play (1.0, { { 0.0, on (60) }, { 0.2, on (62) }, { 0.4, off (62) }, { 0.5, on (67) }, { 0.7, off (60) }, { 0.8, off (67) } });
    s.set (param::numvoices, 25.0f);

    auto chord = chordOf25 (0.0);
    chord.push_back ({ 0.3, on (90) });
    releaseChordOf25 (chord, 0.5);
    s.play (0.8, chord);
    s.set (param::numvoices, 1.0f);
    s.play (0.5, { { 0.0, on (50) }, { 0.1, on (53) } });
    s.set (param::numvoices, 16.0f);
    s.play (1.5, { { 0.0, on (57) }, { 0.3, cc (123, 0) }, { 0.5, on (59) }, { 0.9, off (59) } });
}

void playArpeggio (Script& s)
{
    s.set (param::arpon, 1.0f);
    s.set (param::arprate, 0.0f);

    std::vector<std::pair<double, juce::MidiMessage>> held;
    for (int note : { 48, 52, 55, 59, 60, 64, 67, 71, 72, 76 })
        held.push_back ({ 0.0, on (note) });

    s.play (1.5, held);
    s.set (param::numvoices, 3.0f);
    s.play (0.7);
    s.set (param::arpon, 0.0f);
    s.play (0.3);
    s.set (param::arpon, 1.0f);

    std::vector<std::pair<double, juce::MidiMessage>> released;
    for (int note : { 48, 52, 55, 59, 60, 64, 67, 71, 72, 76 })
        released.push_back ({ 0.5, off (note) });

    s.play (2.0, released);
}

void switchEffect (Script& s)
{
    s.set (param::fxon, 1.0f);
    s.set (param::mix, 0.5f);
    s.play (1.0, { { 0.0, on (60) }, { 0.0, on (67) }, { 0.5, off (60) }, { 0.5, off (67) } });
    s.set (param::fxon, 0.0f);
    s.play (0.5, { { 0.1, on (62) }, { 0.3, off (62) } });
    s.set (param::fxon, 1.0f);
    s.set (param::fxsync, 1.0f);
    s.play (1.5, { { 0.0, on (64) }, { 0.2, off (64) } });
}

struct ScriptCase
{
    const char* name;
    double sampleRate;
    int blockSize;
    std::function<void (Script&)> run;
};

const ScriptCase scripts[] = {
    { "notes", 44100.0, 512, playNotes },
    { "notes-48k-block-100", 48000.0, 100, playNotes },
    { "voices", 44100.0, 512, changeVoices },
    { "voices-96k-block-1000", 96000.0, 1000, changeVoices },
    { "arpeggio", 44100.0, 512, playArpeggio },
    { "effect", 44100.0, 512, switchEffect },
};

/** Sets every parameter a preset file names to its value, as a host would. */
void applyPreset (ProcessorHarness& harness, const juce::XmlElement& preset, bool fixed)
{
    for (const auto* child : preset.getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = child->getStringAttribute ("id");
        auto value = (float) child->getDoubleAttribute ("value");

        for (int i = 0; i < numParameters; ++i)
        {
            if (id != parameterTable[i].id)
                continue;

            if (fixed && (i == param::ss1 || ((i == param::arpmode || i == param::arpVelo) && value >= 4.0f)))
                value = 0.0f;

            harness.setParameter (i, value);
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    nemora::test::ScopedTemporaryHome home;

    const juce::File folder (argc > 1 ? juce::String (argv[1]) : juce::String (NEMORA_FACTORY_PRESETS));
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.xml");
    files.sort();

    for (const auto& file : files)
    {
        const auto preset = quenlor::parseUntrustedXmlFile (file);

        if (preset == nullptr)
            continue;

        for (const bool fixed : { false, true })
        {
            for (const auto& script : scripts)
            {
                ProcessorHarness harness (script.sampleRate, script.blockSize);
                applyPreset (harness, *preset, fixed);

                Script s (harness);
                script.run (s);

                std::printf ("%016llx  %-5s %-22s %s\n", (unsigned long long) s.hash.value, fixed ? "fixed" : "as-is",
                             script.name, file.getFileNameWithoutExtension().toRawUTF8());
                std::fflush (stdout);
            }
        }
    }

    return 0;
}
