// A bounce repeats what was played: the same notes after prepare render the same samples, in
// a second render after another prepare and in another processor with blocks of another size,
// for every factory preset (noise, the random LFO shape, the arpeggiator's random order and
// accents and the space effect's wobble included).
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "common/TestSounds.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace nemora::test;

namespace
{
constexpr double rate = 44100.0;
constexpr int length = 60000;

juce::MidiMessage on (int note, int velocity) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

// A chord held long enough for arpeggios, a note that starts in another's release, and notes
// that end off any block start.
const std::vector<TimedMidi> notes { { 200, on (48, 100) },  { 200, on (55, 90) },   { 200, on (60, 110) },
                                     { 9001, on (64, 70) },  { 25000, off (64) },    { 30011, on (67, 100) },
                                     { 40000, off (48) },    { 40000, off (55) },    { 40000, off (60) },
                                     { 47003, off (67) } };

struct PresetCase
{
    std::string name;    // the file's name with every character but letters and digits as '_'
    juce::File file;
};

void PrintTo (const PresetCase& c, std::ostream* os) { *os << c.name; }

juce::AudioBuffer<float> renderNotes (ProcessorHarness& harness, int blockSize)
{
    return harness.renderInBlocks (length, notes, [blockSize] { return blockSize; });
}

class RendersRepeat : public ::testing::TestWithParam<PresetCase> {};

TEST_P (RendersRepeat, AfterPrepareAndInAnotherProcessor)
{
    const auto& preset = GetParam().file;

    ProcessorHarness first (rate, 512);
    applyPresetFile (first, preset);
    const auto played = renderNotes (first, 512);
    ASSERT_GT (peak (played), 1.0e-3f) << "the preset must sound";

    first.processor().prepareToPlay (rate, 512);
    EXPECT_EQ (firstDifference (renderNotes (first, 512), played), -1) << "after a second prepare";

    ProcessorHarness second (rate, 64);
    applyPresetFile (second, preset);
    EXPECT_EQ (firstDifference (renderNotes (second, 64), played), -1) << "another processor, blocks of 64";
}

std::vector<PresetCase> presetCases()
{
    std::vector<PresetCase> cases;
    auto files = juce::File (NEMORA_FACTORY_PRESETS).findChildFiles (juce::File::findFiles, false, "*.xml");
    files.sort();

    for (const auto& file : files)
    {
        auto name = file.getFileNameWithoutExtension().toStdString();

        for (auto& c : name)
            if (! juce::CharacterFunctions::isLetterOrDigit (c))
                c = '_';

        cases.push_back ({ name, file });
    }

    return cases;
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, RendersRepeat, ::testing::ValuesIn (presetCases()), CaseName());
} // namespace
