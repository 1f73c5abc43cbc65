// The factory bank that ships with both deliverables (presets/Factory of the source tree): every
// preset seeds an empty product folder, loads cleanly through the preset manager, is written
// exactly as the instrument writes presets, and sounds.

#include "common/BankLevels.h"
#include "common/PresetListWait.h"
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "common/TestEnvironment.h"
#include "presets/UntrustedXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace nemora::test;

namespace
{
// Every case and every bank test reads the shipped files from this folder; the fixtures only copy
// them into the product folder of a temporary HOME.
const juce::File factoryFolder { NEMORA_FACTORY_PRESETS };

// Used by the fixture's default load, by samplesOf and by the pitch measurement; the silence test
// picks its own rates instead.
constexpr double sampleRate = 44100.0;

juce::Array<juce::File> factoryFiles()
{
    // Searches only this folder, not subfolders, and only for XML files.
    auto files = factoryFolder.findChildFiles (juce::File::findFiles, false, "*.xml");
    // Sorting fixes the order of the cases and of the bank-wide loops, so parameterised names and
    // failure output come out the same on every run.
    files.sort();
    return files;
}

std::unique_ptr<juce::XmlElement> parse (const juce::File& file) { return quenlor::parseUntrustedXmlFile (file); }

quenlor::PresetMetadata metadataOf (const juce::File& file)
{
    const auto xml = parse (file);
    // A file that does not parse gives default metadata, not a failure, so the metadata and layout
    // tests below report it instead of the case list breaking.
    return xml != nullptr ? quenlor::metadataFromXml (*xml) : quenlor::PresetMetadata();
}

/** The value of every PARAM child by its ID. */
std::map<juce::String, double> valuesOf (const juce::File& file)
{
    // Keyed by id, so a repeated PARAM id keeps its last value and the map's size counts distinct
    // ids only.
    std::map<juce::String, double> values;

    if (const auto xml = parse (file))
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");

    return values;
}

// Rounds to the nearest sample: at 44100 Hz, 2.5 s gives 110250 and 0.15 s gives 6615.
juce::int64 samplesOf (double seconds) { return (juce::int64) std::llround (seconds * sampleRate); }

/** A processor whose empty product folder (of the current HOME) was seeded from the factory
    folder by the preset manager, with the preset of `file` loaded through its manager. */
std::unique_ptr<ProcessorHarness> loadFromFactoryFolder (const juce::File& file, double rate, int blockSize,
                                                         const quenlor::Preset** loaded = nullptr)
{
    // Owns the processor whose own preset manager is searched and loaded below.
    auto rig = std::make_unique<ProcessorHarness> (rate, blockSize);
    auto& presets = rig->processor().presetManager;

    {
        // A second manager on the same parameters, pointed at the factory folder, does the
        // seeding; its scope ends here after waitForPresetList returns, before the rig's own
        // manager rescans.
        quenlor::PresetManager seeding (rig->processor().parameters, factoryFolder);
        seeding.scanPresets();
        waitForPresetList (seeding);
    }

    // The rescan makes the rig's manager list what seeding put into the product folder.
    presets.rescanPresets();
    waitForPresetList (presets);
    const quenlor::Preset* found = nullptr;

    // Matched by file name alone; if no entry matches, found stays null and is passed to
    // loadPreset and to `loaded` as it is, so callers must check it.
    for (const auto& entry : presets.getPresets())
        if (entry->file.getFileName() == file.getFileName())
            found = entry.get();

    presets.loadPreset (found);
    rig->processor().parameters.copyState(); // writes pending values into the tree, as JUCE's timer does

    // The out-parameter is optional; the fixture passes its `loaded` member.
    if (loaded != nullptr)
        *loaded = found;

    return rig;
}

//==============================================================================
struct FactoryCase
{
    std::string name;
    juce::File file;
    // Kept so isType can pick notes without parsing the file again.
    juce::String type;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo (const FactoryCase& c, std::ostream* os) { *os << c.name; }

/** One case per preset file whose type passes `wanted`, named after the file. */
template <typename TypeFilter>
std::vector<FactoryCase> factoryCases (TypeFilter&& wanted)
{
    std::vector<FactoryCase> cases;

    for (const auto& file : factoryFiles())
    {
        // gtest allows only letters, digits and underscores in parameter names, so every other
        // character becomes '_': "Warm Pad-2" gives "Warm_Pad_2".
        auto name = file.getFileNameWithoutExtension().toStdString();

        for (auto& c : name)
            if (! juce::CharacterFunctions::isLetterOrDigit (c))
                c = '_';

        // The type is read once here, both to filter and to store in the case.
        if (const auto type = metadataOf (file).type; wanted (type))
            cases.push_back ({ name, file, type });
    }

    return cases;
}

std::vector<FactoryCase> allPresets() { return factoryCases ([] (const juce::String&) { return true; }); }

/** Every type but "FX" and "Arp" is meant to play the note as it is. */
std::vector<FactoryCase> pitchedPresets()
{
    // Feeds the tuning test, which checks the fundamental, so only types that play the note as
    // struck belong here.
    return factoryCases ([] (const juce::String& type) { return type != "FX" && type != "Arp"; });
}

std::vector<FactoryCase> arpPresets() { return factoryCases ([] (const juce::String& type) { return type == "Arp"; }); }

/** A processor in a fresh HOME whose empty product folder was seeded from the factory folder by
    the preset manager, with the case's preset loaded through its manager. */
class FactoryPreset : public ::testing::TestWithParam<FactoryCase>
{
protected:
    // Declared before the harness, so it is destroyed after it: the processor is torn down while
    // the temporary HOME is still in place.
    ScopedTemporaryHome home;
    std::unique_ptr<ProcessorHarness> harness;
    // Set on each load through loadFromFactoryFolder's out-parameter; a reload overwrites it.
    const quenlor::Preset* loaded = nullptr;

    // Each test of every derived suite begins with a freshly seeded and loaded processor.
    void SetUp() override { harness = loadFactoryPreset(); }

    quenlor::PresetManager& manager() { return harness->processor().presetManager; }
    bool isType (const char* type) const { return GetParam().type == type; }

    // Tests that change rate or block size call this again, which replaces the harness and
    // `loaded`.
    std::unique_ptr<ProcessorHarness> loadFactoryPreset (double rate = sampleRate, int blockSize = 512)
    {
        return loadFromFactoryFolder (GetParam().file, rate, blockSize, &loaded);
    }

    juce::AudioBuffer<float> renderHeld (std::initializer_list<int> notes, double holdSeconds)
    {
        // All note-ons go at sample 0 and all note-offs at samplesOf(holdSeconds).
        std::vector<TimedMidi> events;

        for (const auto note : notes)
        {
            events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });
            events.push_back ({ samplesOf (holdSeconds), juce::MidiMessage::noteOff (1, note) });
        }

        // The render is exactly holdSeconds long, so each note-off sits at the sample just past
        // its end and the whole buffer is the held sound.
        return harness->render (samplesOf (holdSeconds), events);
    }
};

TEST_P (FactoryPreset, LoadsCleanlyWithItsMetadata)
{
    ASSERT_NE (loaded, nullptr) << "the seeded product folder lacks " << GetParam().file.getFileName();

    // Both the manager's record and the metadata in the parameter tree are compared with a fresh
    // parse of the file.
    EXPECT_EQ (manager().getCurrent().preset, loaded);
    EXPECT_EQ (manager().getCurrent().metadata, metadataOf (GetParam().file));
    EXPECT_EQ (quenlor::metadataFromTree (harness->processor().parameters.state), metadataOf (GetParam().file));
    EXPECT_FALSE (manager().isChangeReported()) << "a fresh load shows as edited";
    EXPECT_FALSE (manager().getCurrent().modified);

    // Every PARAM in the file must name a live parameter and match it to within a few float ULPs;
    // the file's value is narrowed to float first.
    for (const auto& [id, stored] : valuesOf (GetParam().file))
    {
        const auto* live = harness->processor().parameters.getRawParameterValue (id);
        ASSERT_NE (live, nullptr) << "the file names no parameter of the instrument: " << id;
        EXPECT_FLOAT_EQ (live->load(), (float) stored) << id;
    }
}

TEST_P (FactoryPreset, IsWrittenAsTheInstrumentWritesPresets)
{
    ASSERT_NE (loaded, nullptr);

    // The file name on disk is taken to be the given name plus ".xml", as the next line assumes.
    manager().savePresetAs (loaded->metadata, "written again");
    const auto written = quenlor::getProductDataFolder().getChildFile ("written again.xml");

    juce::MemoryBlock expected, actual;
    ASSERT_TRUE (GetParam().file.loadFileAsData (expected));
    ASSERT_TRUE (written.loadFileAsData (actual));
    // Compares size and every byte, so line endings, attribute order and number formatting in the
    // shipped file must match the instrument's writer exactly.
    EXPECT_TRUE (actual == expected) << "saving the loaded preset gives other bytes:\n" << written.loadFileAsString();
}

TEST_P (FactoryPreset, SoundsWithoutClippingThroughout)
{
    ASSERT_NE (loaded, nullptr);

    // A held note (a held chord for an arpeggio, so that the arpeggiator has notes to step through).
    const auto held = isType ("Arp") ? renderHeld ({ 60, 64, 67 }, 2.5)
                                     : renderHeld ({ isType ("Bass") ? 36 : 60 }, 2.5);

    // Only channel 0 is counted, at magnitudes of 0.999 or more.
    int clipped = 0;

    for (int i = 0; i < held.getNumSamples(); ++i)
        clipped += std::abs (held.getSample (0, i)) >= 0.999f ? 1 : 0;

    EXPECT_TRUE (allFiniteAndNormal (held));
    // The levelled bank plays C4 near -28 dB RMS (the basses' C2 a few dB lower): a held note
    // peaking below -34 dB has lost its sound.
    EXPECT_GT (peak (held), 0.02f) << "silent";
    EXPECT_GT (rms (held, 0), 0.003f) << "next to silent";
    // Under 1% of samples: for the 110250-sample render, at most 1102 may clip.
    EXPECT_LT (clipped, held.getNumSamples() / 100) << "clipped";
}

//==============================================================================
INSTANTIATE_TEST_SUITE_P (Bank, FactoryPreset, ::testing::ValuesIn (allPresets()), CaseName());

//==============================================================================
/** Every sound ends: after the note-off the voices stop and the output, the effect's tail
    included, comes to exact silence and stays there, at low and high rates and in short and
    long blocks. */
class EndingFactoryPreset : public FactoryPreset {};

TEST_P (EndingFactoryPreset, EndsInExactSilence)
{
    // At 44100 Hz these are 26460 held samples, chunks of 22050 and 132300 samples of silence
    // before the loop may stop.
    constexpr double holdSeconds = 0.6, chunkSeconds = 0.5, quietSecondsToStop = 3.0;

    // The longest release in the bank is 4 s; at the bank's feedback the space effect's echoes
    // reach the delay lines' flush within about 20 s.
    constexpr double longestTailSeconds = 40.0;

    // Four runs, each rate with each block size, each starting from a fresh load.
    for (const double rate : { 44100.0, 96000.0 })
    {
        for (const int blockSize : { 64, 512 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
            harness = loadFactoryPreset (rate, blockSize);

            // Converted at this run's rate, not the fixture's: at 96000 Hz the hold is 57600
            // samples and a chunk 48000.
            const auto hold = (juce::int64) std::llround (holdSeconds * rate);
            const auto chunk = (juce::int64) std::llround (chunkSeconds * rate);
            std::vector<TimedMidi> events;

            // The same notes as the clipping test: a C major triad for arpeggios, C2 for basses,
            // C4 otherwise.
            for (const auto note : isType ("Arp") ? std::vector<int> { 60, 64, 67 } : std::vector<int> { isType ("Bass") ? 36 : 60 })
            {
                events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });
                events.push_back ({ hold, juce::MidiMessage::noteOff (1, note) });
            }

            // lastSound is one past the last non-zero sample, so rendered - lastSound counts the
            // trailing run of exact zeros.
            juce::int64 rendered = 0, lastSound = 0;
            float lastLevel = 0.0f;
            // A hard cap of 40 s after the note-off, so a preset that never ends fails rather than
            // hanging.
            const auto end = hold + (juce::int64) std::llround (longestTailSeconds * rate);

            // Keeps rendering until 3 s of exact zeros have passed and no voice is active, or the
            // cap is hit; it stops only on chunk boundaries, so it may overshoot by up to one
            // chunk.
            while (rendered < end && (rendered - lastSound < (juce::int64) (quietSecondsToStop * rate) || harness->activeVoices() > 0))
            {
                const auto buffer = harness->render (chunk, events);

                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    // Any non-zero value in either channel counts as sound, however small,
                    // denormals included.
                    if (buffer.getSample (0, i) != 0.0f || buffer.getSample (1, i) != 0.0f)
                    {
                        lastSound = rendered + i + 1;
                        // The level of the latest non-zero sample, used only in the failure
                        // message.
                        lastLevel = std::max (std::abs (buffer.getSample (0, i)), std::abs (buffer.getSample (1, i)));
                    }
                }

                rendered += chunk;
            }

            EXPECT_EQ (harness->activeVoices(), 0) << "voices still playing " << (double) (rendered - hold) / rate << " s after the note-off";
            // With the -400 floor, an exact zero prints as -400 dBFS instead of minus infinity.
            EXPECT_GE (rendered - lastSound, (juce::int64) (quietSecondsToStop * rate))
                << "still sounding at " << juce::Decibels::gainToDecibels (lastLevel, -400.0f) << " dBFS "
                << (double) (lastSound - hold) / rate << " s after the note-off";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Bank, EndingFactoryPreset, ::testing::ValuesIn (allPresets()), CaseName());

//==============================================================================
/** The fundamental of a held note lies on the note across the keyboard. */
class PitchedFactoryPreset : public FactoryPreset {};

TEST_P (PitchedFactoryPreset, PlaysInTuneAcrossTheKeyboard)
{
    // Basses are checked from C2 to C4, everything else from C3 to C6.
    const auto notes = isType ("Bass") ? std::vector<int> { 36, 48, 60 } : std::vector<int> { 48, 60, 72, 84 };

    for (const auto note : notes)
    {
        // A fresh load for each note, so the previous note's tail cannot enter the measurement.
        harness = loadFactoryPreset();
        const auto buffer = renderHeld ({ note }, 0.5);
        // Equal temperament on A4 = 440 Hz: note 60 gives about 261.63 Hz.
        const double expected = juce::MidiMessage::getMidiNoteInHertz (note);
        // The window starts 0.15 s (6615 samples) into the 0.5 s render.
        const double found = strongestFrequencyNear (buffer, 0, sampleRate, expected, 50.0, (int) samplesOf (0.15),
                                                     (int) samplesOf (0.3));

        // Deviation in cents: finding 263.15 Hz for 261.63 Hz gives about +10.0, just at the
        // limit.
        EXPECT_NEAR (1200.0 * std::log2 (found / expected), 0.0, 10.0) << "note " << note << " (cents)";
    }
}

INSTANTIATE_TEST_SUITE_P (Bank, PitchedFactoryPreset, ::testing::ValuesIn (pitchedPresets()), CaseName());

//==============================================================================
class ArpFactoryPreset : public FactoryPreset {};

TEST_P (ArpFactoryPreset, StepsThroughAHeldChord)
{
    auto& processor = harness->processor();
    std::set<int> notesPlayed;
    int noteOns = 0;
    juce::MidiBuffer midi;

    // 2 s at 44100 Hz is 88200 samples, run as 173 blocks of 512 (the last starts at 88064).
    for (juce::int64 position = 0; position < samplesOf (2.0); position += 512)
    {
        midi.clear();

        if (position == 0)
            for (const auto note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        // Drives only the transport and arpeggiator, not the audio render; note-ons are counted
        // from what midi holds after the call.
        processor.runTransportAndArpeggiator (512, midi);

        for (const auto event : midi)
        {
            if (event.getMessage().isNoteOn())
            {
                ++noteOns;
                notesPlayed.insert (event.getMessage().getNoteNumber());
            }
        }
    }

    // Eight note-ons in the 2 s span is four steps a second.
    EXPECT_GE (noteOns, 8) << "fewer than four steps a second";
    // At least two different pitches must come out of the three held notes.
    EXPECT_GE (notesPlayed.size(), 2u) << "the chord is not broken up";
}

INSTANTIATE_TEST_SUITE_P (Bank, ArpFactoryPreset, ::testing::ValuesIn (arpPresets()), CaseName());

//==============================================================================
TEST (FactoryBank, HoldsAtLeastSixteenPresetsWithDistinctNamesAndFullMetadata)
{
    std::set<juce::String> names;

    for (const auto& file : factoryFiles())
    {
        const auto metadata = metadataOf (file);
        SCOPED_TRACE (file.getFileName().toStdString());

        // insert reports false when the name is already in the set, which flags the second file
        // using it.
        EXPECT_TRUE (names.insert (metadata.name).second) << "name used twice: " << metadata.name;
        EXPECT_NE (metadata.name, "[init]");
        EXPECT_TRUE (metadata.type.isNotEmpty());
        EXPECT_TRUE (metadata.author.isNotEmpty());
        EXPECT_TRUE (metadata.notes.isNotEmpty());
    }

    // Counts distinct names, so duplicates do not help reach sixteen.
    EXPECT_GE (names.size(), 16u);
}

// A musician can play the bank as it comes: no preset is much louder or quieter than the rest,
// and none reaches the hard clip on a full chord played hard.
TEST (FactoryBank, IsLevelledAroundItsMedianAndNoChordReachesTheClip)
{
    // This test is not in the fixture, so it makes its own temporary HOME for the seeding.
    ScopedTemporaryHome home;
    std::vector<double> loudness;
    std::vector<juce::String> names;

    for (const auto& file : factoryFiles())
    {
        names.push_back (file.getFileNameWithoutExtension());
        // Each measurement gets its own freshly loaded processor, so the chord is not played on
        // top of the loudness run's state.
        loudness.push_back (presetLoudnessDb (*loadFromFactoryFolder (file, sampleRate, 512)));
        EXPECT_LT (chordPeak (*loadFromFactoryFolder (file, sampleRate, 512)), 1.0f)
            << names.back() << ": a six-note chord at velocity 127 reaches the hard clip";
    }

    // Every preset must lie within bankLoudnessSpreadDb of the bank's median loudness.
    const double middle = median (loudness);

    for (size_t i = 0; i < loudness.size(); ++i)
        EXPECT_NEAR (loudness[i], middle, bankLoudnessSpreadDb) << names[i] << " against the bank's median of " << middle << " dB";
}

TEST (FactoryBank, FilesHaveThePresetLayout)
{
    for (const auto& file : factoryFiles())
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto xml = parse (file);
        ASSERT_NE (xml, nullptr);

        // Checked on the raw text, since the parsed element keeps neither the declaration nor its
        // CRLF.
        EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        EXPECT_EQ (xml->getTagName(), "Nemora");
        // At least PROGRAM and NOTES must be present before the indexed checks below.
        ASSERT_GE (xml->getNumChildElements(), 2);

        const auto* program = xml->getFirstChildElement();
        EXPECT_EQ (program->getTagName(), "PROGRAM");
        // Exactly three attributes, in the order NAME, TYPE, AUTHOR.
        ASSERT_EQ (program->getNumAttributes(), 3);
        EXPECT_EQ (program->getAttributeName (0), "NAME");
        EXPECT_EQ (program->getAttributeName (1), "TYPE");
        EXPECT_EQ (program->getAttributeName (2), "AUTHOR");

        // NOTES must be the last child; every child between it and PROGRAM must be a PARAM.
        const auto* notes = xml->getChildElement (xml->getNumChildElements() - 1);
        EXPECT_EQ (notes->getTagName(), "NOTES");
        EXPECT_TRUE (notes->hasAttribute ("TEXT"));

        for (int i = 1; i < xml->getNumChildElements() - 1; ++i)
            EXPECT_EQ (xml->getChildElement (i)->getTagName(), "PARAM") << "child " << i;
    }
}

TEST (FactoryBank, EveryPresetIsItsOwnSoundAwayFromTheDefault)
{
    // A processor as constructed, used only for its parameters' defaults.
    RarorAvezaAudioProcessor processor;
    std::map<juce::String, double> defaults;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            defaults[ranged->paramID] = ranged->convertFrom0to1 (ranged->getDefaultValue());

    // Counts the ids of `a` whose values differ by more than 1e-6; b.at throws if `b` lacks one of
    // them, which gtest reports as a failure.
    const auto differences = [] (const std::map<juce::String, double>& a, const std::map<juce::String, double>& b)
    {
        int count = 0;

        for (const auto& [id, value] : a)
            count += std::abs (value - b.at (id)) > 1.0e-6 ? 1 : 0;

        return count;
    };

    const auto files = factoryFiles();

    for (const auto& file : files)
    {
        const auto values = valuesOf (file);
        // Equal size, together with the lookups in differences, means each file lists every
        // parameter.
        ASSERT_EQ (values.size(), defaults.size()) << file.getFileName() << " does not hold every parameter";
        // At least six parameters must differ from the defaults.
        EXPECT_GE (differences (values, defaults), 6) << file.getFileName() << " is close to the default sound";

        for (const auto& other : files)
        {
            if (other == file)
                continue;

            // Every pair is checked in both directions with at least four differing parameters;
            // valuesOf parses the other file again on every pass.
            EXPECT_GE (differences (values, valuesOf (other)), 4) << file.getFileName() << " and " << other.getFileName();
        }
    }
}
} // namespace
