/*
 * Loads the built VST3 bundle through JUCE's hosting classes and checks it from the host's side.
 * The checks cover its description, its parameter list and texts, and output free of non-finite
 * and subnormal samples across rates and block sizes. They also cover state that survives a save
 * and load byte for byte, notes and arpeggio steps at their pitch, an echo, seeding of the preset
 * folder, and blocks larger than the prepared size. Each test loads its own instances through
 * loadPlugin, so no plug-in state carries over from one test to another. Parameters are addressed
 * by the param:: indices of the engine's table.
 */
#include "LoadedPlugin.h"

#include "common/CaseName.h"
#include "common/SignalMeasures.h"
#include "common/TestPlayHead.h"
#include "engine/parameters/ParameterTable.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace nemora::host;

namespace
{
// The bundle must hold exactly one type. Its metadata must describe a stereo instrument with no
// audio inputs.
TEST (PluginHost, FindsOneInstrumentInTheBundle)
{
    ASSERT_TRUE (getBundle().isDirectory()) << getBundle().getFullPathName();

    const auto descriptions = describeBundle();
    ASSERT_EQ (descriptions.size(), 1);

    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, "Nemora");
    EXPECT_EQ (description.manufacturerName, "Quenlor");
    EXPECT_EQ (description.version, "0.9.5");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
}

// The 57 parameters as a host lists them, written out from the instrument's design (not read
// from the plug-in's own table): ID, display name, and the text of the default value at
// 48 kHz. Texts without a rule of their own are the number with the decimals of its step.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* defaultText;
};

// Compared index by index with the host's parameter order, so the entries must follow that order.
// Spaces inside names and texts, such as "Rate xN " and " 0 %", are part of the expected strings.
const ExpectedParameter expectedParameters[] = {
    { "ps1", "Start", "0.00 ST" },                  { "pe1", "End", "0.00 ST" },
    { "pt1", "Time", "10 ms" },                     { "hr1", "Width", "92 %" },
    { "qt1", "Pitch", "0.00 ST" },                  { "md1", "PitchTrack", "1" },
    { "pl1", "Mod Mix", "0.0000000" },              { "ss1", "Noise", "0" },
    { "sv1", "Noise Vol", "0.0010000" },            { "attack1", "A", "10 ms" },
    { "decay1", "D", "500 ms" },                    { "sustain1", "S", "50 lvl" },
    { "release1", "R", "100 ms" },                  { "velocity1", "Velo", "0" },
    { "squaredenv", "Fast Env", "0" },              { "env2harmonics", "Env Har", "0.0" },
    { "velo2harmonics", "Velo Har", "0" },          { "keyxtrack", "KeyNum", "96" },
    { "gainatkey", "Gain@Key", "1.00" },            { "volume1", "Gain", "0.0 dB" },
    { "bpfilter1", "2B Filter", "off" },            { "envfilter1", "env Filter", "1.0" },
    { "qafilter1", "Reso", "0.5000000" },           { "fffilter1", "shift Hz", "0" },
    { "crap", "Sat", "0" },                         { "arprate", "Rate arp", "1/8" },
    { "arpmode", "Mode", "0" },                     { "arpVelo", "Velo Pattern", "0" },
    { "arpmult", "Rate xN ", "1" },                 { "arpshift", "Flam or Swing", " 0 %" },
    { "arpjump", "ST jump", "0" },                  { "arpon", "Arp/Retrig On", "0" },
    { "lfowave", "LFO", "off" },                    { "lforate", "Rate", "0.10 Hz" },
    { "lfoend", "pitch depth", "0.0000000" },       { "lfoquantize", "depth 2", "0.0000000" },
    { "lfo2quantize", "send 2 Width", "0" },        { "lfomix", "mix depth", "0.0000000" },
    { "lfovolume", "gain depth", "0.0000000" },     { "lfoshift", "shift depth", "0.0000000" },
    { "delay", "delay", "10 ms" },                  { "regen", "regen", "0.0000000" },
    { "mod", "mod", "0.0000000" },                  { "shimmer", "shim", "0.0000000" },
    { "mix", "mix", "0.0000000" },                  { "fxon", "fx on", "0" },
    { "fxsync", "fx sync", "0" },                   { "oversmpld", "oversampled", "1" },
    { "oscfix", "Beating", "0.00" },                { "nfhertz", "notch filter", "109" },
    { "nfon", "NF On", "0" },                       { "hphertz", "hp filter", "40" },
    { "volume2", "main out", "0" },                 { "pbrange", "Pitchbend", "5" },
    { "mwtarget", "ModWheel", "0" },                { "numvoices", "Voices", "16" },
    { "gliderate", "Glide", "200" },
};

TEST (PluginHost, ExposesTheParameterTableWithDefaultsAndTexts)
{
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    const auto parameters = automatableParameters (*plugin);
    ASSERT_EQ (parameters.size(), 57);
    ASSERT_EQ (std::size (expectedParameters), 57u);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto& parameter = *parameters[i];
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);
        // 128 is the longest name the host asks for, so no expected name may be shortened.
        EXPECT_EQ (parameter.getName (128), juce::String (expected.name));
        EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 128), juce::String (expected.defaultText));
        // The current text is checked as well as the default's text, which shows that a freshly
        // loaded instance starts at its defaults.
        EXPECT_EQ (parameter.getCurrentValueAsText(), juce::String (expected.defaultText));
    }
}

TEST (PluginHost, ValueTextsFollowTheValue)
{
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto parameters = automatableParameters (*plugin);
    ASSERT_EQ (parameters.size(), numParameters);

    // Each call leaves the parameter at the value it set. Later calls therefore see the values
    // that earlier calls left behind.
    const auto textAt = [&] (int index, float value)
    {
        auto& parameter = *parameters[index];
        parameter.setValueNotifyingHost (value);
        return parameter.getCurrentValueAsText();
    };

    EXPECT_EQ (textAt (param::attack1, 0.0f), "1 ms");
    EXPECT_EQ (textAt (param::volume1, 0.0f), "off");
    EXPECT_EQ (textAt (param::lfowave, 0.5f), "triangle");
    EXPECT_EQ (textAt (param::arpshift, 1.0f), "+50 %");
    EXPECT_EQ (textAt (param::arprate, 1.0f), "1/4");

    // "Pitch" reads "PitchTrack"; "delay" reads "fx sync".
    textAt (param::md1, 0.0f);
    // With PitchTrack at 0, the Pitch value 0.5 reads as a frequency, 400 Hz. With PitchTrack at 1
    // below, the same value reads as a multiple, "2 xP".
    EXPECT_EQ (textAt (param::qt1, 0.5f), "400 Hz");
    textAt (param::md1, 1.0f);
    EXPECT_EQ (textAt (param::qt1, 0.5f), "2 xP");
    textAt (param::fxsync, 1.0f);
    // After fx sync is switched on, delay reads as a note length rather than a time.
    EXPECT_EQ (textAt (param::delay, 0.5f), "1/8T");
}

//==============================================================================
struct RenderCase
{
    double sampleRate;
    // 0 makes the test draw a random size for every block.
    int blockSize; // 0: a varying size on every block
};

// Lets Google Test print each case as its rate and block size instead of raw bytes.
void PrintTo (const RenderCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, block " << (c.blockSize == 0 ? juce::String ("varying") : juce::String (c.blockSize));
}

class PluginRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P (PluginRender, PlaysMidiWithoutNaNInfinityOrDenormals)
{
    const auto c = GetParam();
    // Varying cases prepare for 1024 and draw sizes from 1 to 1024.
    const int maxBlock = c.blockSize == 0 ? 1024 : c.blockSize;
    auto plugin = loadPlugin (c.sampleRate, maxBlock);
    ASSERT_NE (plugin, nullptr);

    // The fixed seed makes the varying sizes the same on every run, so a failure can be
    // reproduced.
    juce::Random sizes (1234);
    // At 44.1 kHz, total is 66150 samples and the note-offs fall at 33075.
    const auto total = (juce::int64) (1.5 * c.sampleRate);
    const auto noteOff = total / 2;
    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;

    for (juce::int64 position = 0; position < total;)
    {
        // The last block is cut to what remains, so the sum of all block sizes is exactly total.
        const int n = (int) juce::jmin<juce::int64> (total - position,
                                                    c.blockSize == 0 ? 1 + sizes.nextInt (maxBlock) : maxBlock);
        // Reallocation is avoided because n never exceeds maxBlock. The buffer keeps its first
        // allocation.
        buffer.setSize (2, n, false, false, true);
        midi.clear();

        if (position == 0)
            for (int note : { 36, 60, 64, 67, 96 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);

        // The note-offs go only into the block that contains noteOff, at its offset there. With
        // blocks of 512, that block starts at 32768 and the offset is 307.
        if (position <= noteOff && noteOff < position + n)
            for (int note : { 36, 60, 64, 67, 96 })
                midi.addEvent (juce::MidiMessage::noteOff (1, note), (int) (noteOff - position));

        plugin->processBlock (buffer, midi);
        // Stops at the first bad block and reports where that block started.
        ASSERT_TRUE (allFiniteAndNormal (buffer)) << "at sample " << position;
        position += n;
    }
}

// Three rates times five block sizes give 15 cases.
INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, PluginRender, ::testing::ValuesIn ([]
{
    std::vector<RenderCase> cases;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 1, 64, 512, 4096, 0 })
            cases.push_back ({ rate, block });
    return cases;
}()));

//==============================================================================
TEST (PluginHost, StateRoundTripsToTheSameBytes)
{
    auto first = loadPlugin (44100.0, 512);
    ASSERT_NE (first, nullptr);
    auto parameters = automatableParameters (*first);
    ASSERT_EQ (parameters.size(), numParameters);

    // Three values away from their defaults, so the round trip covers more than defaults.
    parameters[param::attack1]->setValueNotifyingHost (0.75f);
    parameters[param::lfowave]->setValueNotifyingHost (0.5f);
    parameters[param::numvoices]->setValueNotifyingHost (0.25f);
    const auto saved = saveState (*first);
    ASSERT_GT (saved.getSize(), 0u);

    auto second = loadPlugin (44100.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto secondParameters = automatableParameters (*second);
    // Each value read back must equal the first instance's value. The failure message names the
    // parameter by its table id.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ (secondParameters[i]->getValue(), parameters[i]->getValue()) << parameterTable[i].id;

    // Saving the loaded state again must give the same bytes, not just the same values.
    EXPECT_EQ (saveState (*second), saved);
}

// A state that carries a loaded preset's name, type, author and notes comes back whole.
TEST (PluginHost, StateWithPresetMetadataRoundTrips)
{
    auto first = loadPlugin (44100.0, 512);
    ASSERT_NE (first, nullptr);
    automatableParameters (*first)[param::decay1]->setValueNotifyingHost (0.3f);

    // A PROGRAM element is inserted as the first child, and a NOTES element is added at the end.
    // The NOTES text contains a two-byte UTF-8 character, which tests that non-ASCII text survives
    // a save and load.
    const auto withMetadata = editPluginState (saveState (*first), [] (juce::XmlElement& state)
    {
        auto* program = new juce::XmlElement ("PROGRAM");
        program->setAttribute ("NAME", "Glass Bells");
        program->setAttribute ("TYPE", "Keys");
        program->setAttribute ("AUTHOR", "Quenlor");
        state.prependChildElement (program);
        state.createNewChildElement ("NOTES")->setAttribute ("TEXT", juce::CharPointer_UTF8 ("Soft mallets \xc2\xb7 long tail"));
    });
    ASSERT_GT (withMetadata.getSize(), 0u);

    auto second = loadPlugin (44100.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (withMetadata.getData(), (int) withMetadata.getSize());
    const auto saved = saveState (*second);

    // Reads the plug-in's own XML out of the second instance's save, so the metadata is checked
    // after a load and a fresh save.
    const auto xml = pluginStateXml (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Nemora");
    ASSERT_NE (xml->getChildByName ("PROGRAM"), nullptr);
    EXPECT_EQ (xml->getChildByName ("PROGRAM")->getStringAttribute ("NAME"), "Glass Bells");
    EXPECT_EQ (xml->getChildByName ("PROGRAM")->getStringAttribute ("TYPE"), "Keys");
    EXPECT_EQ (xml->getChildByName ("PROGRAM")->getStringAttribute ("AUTHOR"), "Quenlor");
    EXPECT_EQ (xml->getChildByName ("NOTES")->getStringAttribute ("TEXT"), juce::String (juce::CharPointer_UTF8 ("Soft mallets \xc2\xb7 long tail")));
    // The edit left the decay value in place, so the parameters load alongside the metadata.
    EXPECT_FLOAT_EQ (automatableParameters (*second)[param::decay1]->getValue(), 0.3f);

    // And once more: the same bytes.
    auto third = loadPlugin (44100.0, 512);
    ASSERT_NE (third, nullptr);
    third->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (saveState (*third), saved);
}
} // namespace

//==============================================================================
// The built bundle plays notes at their pitch (default sound, "Mod Mix" 0: the carrier sounds
// at the note frequency), measured over the second second of a held note.
TEST (PluginHost, PlaysNotesAtTheirPitch)
{
    // Each note gets a new instance, so no sound from one note carries into the next.
    for (const auto& [note, hz] : { std::pair { 69, 440.0 }, std::pair { 60, 261.63 }, std::pair { 81, 880.0 } })
    {
        auto plugin = loadPlugin (44100.0, 512);
        ASSERT_NE (plugin, nullptr);

        const auto output = render (*plugin, 2 * 44100, 512, { { 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) } });
        // Measures samples 44100 to 88199, the second second, and allows 1 Hz of error.
        EXPECT_NEAR (nemora::test::zeroCrossingFrequency (output, 0, 44100.0, 44100, 44100), hz, 1.0) << "note " << note;
    }
}

/** A short blip for every note: the arpeggio's steps and the echoes stand apart. */
void makeBlipSound (juce::AudioPluginInstance& plugin)
{
    // With sustain at 0, each note fades during decay, so successive notes do not overlap.
    setParameter (plugin, param::sustain1, 0.0f);
    setParameter (plugin, param::decay1, 0.03f);
    setParameter (plugin, param::release1, 0.03f);
}

// On its internal 120 BPM (the host does not play), "Rate arp" 1/16 steps every 5513 samples
// at 44.1 kHz; mode "up" from a held C-E-G plays E, G, C, E, G, ...
TEST (PluginHost, PlaysAnArpeggio)
{
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    makeBlipSound (*plugin);
    setParameter (*plugin, param::arpon, 1.0f);
    // Index 3 of the rate choices is 1/16. The value passed is the plain choice index, not a
    // normalised value.
    setParameter (*plugin, param::arprate, 3.0f); // 1/16

    std::vector<TimedEvent> chord;
    for (int note : { 60, 64, 67 })
        chord.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });

    // 120 BPM gives 22050 samples per beat, and a sixteenth is a quarter of that: 5512.5, rounded
    // up to 5513.
    constexpr int step = 5513;
    // Seven steps plus 2000 samples, 40591 in all, give room to measure the sixth step.
    const auto output = render (*plugin, 7 * step + 2000, 512, chord);
    ASSERT_TRUE (allFiniteAndNormal (output));

    // The sound at time 0 is not measured. The list starts with step 1, which plays E.
    const double expected[] = { 329.63, 392.0, 261.63, 329.63, 392.0, 261.63 };

    for (int k = 1; k <= 6; ++k)
    {
        // Each step starts in the block that holds its boundary; measure a little after it.
        const int start = k * step + 600;
        // The level must be above silence, so a missing step is caught before its pitch is read.
        EXPECT_GT (nemora::test::rms (output, 0, start, 1500), 1e-3f) << "step " << k;
        EXPECT_NEAR (nemora::test::zeroCrossingFrequency (output, 0, 44100.0, start, 1500), expected[k - 1], 8.0) << "step " << k;
    }
}

// A blip through the space effect: "delay" 1.0 free-running is 0.2 s; the echo stands out of
// the quiet gap before it.
TEST (PluginHost, RendersAnEcho)
{
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    makeBlipSound (*plugin);
    setParameter (*plugin, param::fxon, 1.0f);
    setParameter (*plugin, param::mix, 0.5f);
    setParameter (*plugin, param::delay, 1.0f);

    // One block lets the effect take its settings before the note.
    render (*plugin, 512, 512, {});
    // The note sounds only for samples 0 to 999, which keeps the dry blip clear of the echo
    // window.
    const auto output = render (*plugin, 44100, 512, { { 0, juce::MidiMessage::noteOn (1, 69, (juce::uint8) 110) },
                                                       { 1000, juce::MidiMessage::noteOff (1, 69) } });
    ASSERT_TRUE (allFiniteAndNormal (output));

    // The gap window covers 0.14 to 0.18 s (samples 6174 to 7937). The echo window covers 0.2 to
    // 0.23 s (samples 8820 to 10142).
    const auto gap = nemora::test::rms (output, 0, (int) (0.14 * 44100), (int) (0.04 * 44100));
    const auto echo = nemora::test::rms (output, 0, (int) (0.2 * 44100), (int) (0.03 * 44100));
    EXPECT_GT (echo, 1e-3f);
    // The echo must be more than twenty times the level of the gap just before it.
    EXPECT_GT (echo, 20.0f * gap);
}

// The bundle carries the factory presets, and a plug-in that finds an empty product folder
// seeds it from them.
TEST (PluginHost, SeedsAnEmptyProductFolderWithTheBundlesFactoryPresets)
{
    // The preset source folder, its path fixed at build time.
    const juce::File shipped (NEMORA_FACTORY_PRESETS);
    const auto inBundle = getBundle().getChildFile ("Contents/Resources/Presets/Factory");
    const auto productFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                   .getChildFile ("Quenlor Data").getChildFile ("Nemora");

    const auto namesIn = [] (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
            names.add (file.getFileName());
        // Sorted case-sensitively, so the comparisons do not depend on the order in which the file
        // system lists files.
        names.sort (false);
        return names;
    };

    // The source folder must hold at least 16 presets, so equal but empty lists cannot pass.
    ASSERT_GE (namesIn (shipped).size(), 16);
    EXPECT_EQ (namesIn (inBundle), namesIn (shipped));

    // Removing the folder before loading means the plug-in finds it empty or absent and has to
    // seed it.
    productFolder.deleteRecursively();
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (namesIn (productFolder), namesIn (shipped));

    // Each seeded file must match its source file's text exactly, not only its name.
    for (const auto& name : namesIn (shipped))
        EXPECT_EQ (productFolder.getChildFile (name).loadFileAsString(), shipped.getChildFile (name).loadFileAsString()) << name;
}

//==============================================================================
// A host that passes blocks larger than it prepared for breaks its contract, but hosts do it:
// the plug-in renders the same samples as in blocks of the prepared size, and its instance
// is destroyed cleanly (an overrun of a buffer sized from the prepare corrupts the heap).
namespace
{
/** Renders in blocks of the sizes listed, over and over; events as render() delivers them. A
    playing host's position moves on with every block. */
juce::AudioBuffer<float> renderInSizes (juce::AudioPluginInstance& plugin, int numSamples, const std::vector<int>& sizes,
                                        const std::vector<TimedEvent>& events, nemora::test::TestPlayHead* head)
{
    // The play head is set before rendering and cleared after, so the instance is not left
    // pointing at the caller's head once this returns.
    plugin.setPlayHead (head);
    // The largest size is passed as the block size, and the sizes are cycled by block index. For
    // example, {33, 700} gives 33, 700, 33, 700, ...
    auto output = renderBlocks (plugin, numSamples, *std::max_element (sizes.begin(), sizes.end()),
                                [&sizes] (int k) { return sizes[(size_t) k % sizes.size()]; }, events, head);
    plugin.setPlayHead (nullptr);
    return output;
}

struct LargerBlockCase
{
    std::string name;
    int preparedSize;
    std::vector<int> sizes;
    // When set, the run uses a playing play head and an arpeggio synced to the host.
    bool hostSyncedArpeggio = false;
};

void PrintTo (const LargerBlockCase& c, std::ostream* os) { *os << c.name; }

class PluginLargerBlocks : public ::testing::TestWithParam<LargerBlockCase> {};

TEST_P (PluginLargerBlocks, RenderAsInThePreparedSizeAndCloseCleanly)
{
    const auto& c = GetParam();
    const std::vector<TimedEvent> events { { 100, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                                           { 3000, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) },
                                           { 9001, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 80) },
                                           { 20000, juce::MidiMessage::noteOff (1, 64) },
                                           { 30000, juce::MidiMessage::noteOff (1, 60) } };
    // One second at 44.1 kHz.
    constexpr int length = 44100;

    // Host-synced steps of 1/32 at "Rate xN " 12 (230 samples): several to every piece of a
    // block, each where the host's position at that piece puts it.
    const auto renderWith = [&c, &events] (const std::vector<int>& sizes)
    {
        // Each call loads a fresh instance, so the reference and the tested run start from the
        // same state.
        auto plugin = loadPlugin (44100.0, c.preparedSize);
        // A 120 BPM head, constructed as playing.
        nemora::test::TestPlayHead head (120.0, true);

        // An empty buffer makes the sample-count checks below fail.
        if (plugin == nullptr)
            return juce::AudioBuffer<float>();

        if (c.hostSyncedArpeggio)
        {
            setParameter (*plugin, param::arpon, 1.0f);
            setParameter (*plugin, param::arprate, 0.0f);
            // 1/32 at 120 BPM is 2756.25 samples. Divided by 12, that is about 230, so blocks of
            // 4096 hold many steps each.
            setParameter (*plugin, param::arpmult, 12.0f);
        }

        // Without the arpeggio, no play head is given, so the run uses the plug-in's own timing.
        auto output = renderInSizes (*plugin, length, sizes, events, c.hostSyncedArpeggio ? &head : nullptr);
        // The instance is destroyed here, inside the test, so any damage done while rendering
        // oversized blocks shows up at this point.
        plugin.reset();
        return output;
    };

    // The reference renders only in blocks of the prepared size.
    const auto expected = renderWith ({ c.preparedSize });
    const auto output = renderWith (c.sizes);
    ASSERT_EQ (expected.getNumSamples(), length);
    ASSERT_EQ (output.getNumSamples(), length);

    ASSERT_TRUE (allFiniteAndNormal (output));
    // Output must be audible, so matching silence cannot pass.
    EXPECT_GT (output.getMagnitude (0, 0, length), 0.01f);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (output.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}

// Six cases combine prepared sizes of 32 and 512 with fixed or varying larger blocks, with and
// without the host-synced arpeggio. Each is named by its name field.
INSTANTIATE_TEST_SUITE_P (Sizes, PluginLargerBlocks,
                          ::testing::Values (LargerBlockCase { "prepared32_blocks4096", 32, { 4096 } },
                                             LargerBlockCase { "prepared32_varying", 32, { 33, 700, 4096, 31, 1500, 513 } },
                                             LargerBlockCase { "prepared512_blocks4096", 512, { 4096 } },
                                             LargerBlockCase { "prepared512_varying", 512, { 513, 2000, 100, 8192, 1023 } },
                                             LargerBlockCase { "prepared32_blocks4096_host_synced_arpeggio", 32, { 4096 }, true },
                                             LargerBlockCase { "prepared512_varying_host_synced_arpeggio", 512, { 513, 2000, 100, 8192, 1023 }, true }),
                          nemora::test::CaseName());
} // namespace
