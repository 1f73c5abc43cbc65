/*
 * Checks how the processor's state block is written and read: four magic bytes, a little-endian
 * length of the text, one line of XML and a final zero byte. The ProcessorState fixture gives each
 * test a temporary home with a product folder and a fresh processor, and SetUp clears recorded
 * reports and waits for the preset list. Tests save with getStateInformation, load with
 * setStateInformation, and compare bytes or raw values. StateBlocks adds a check that a refused
 * block changes nothing but the tempo read from the shared tempo file. UnreadableState and
 * StateFuzz feed that check hand-made, random, truncated and edited blocks.
 */
#include "common/CaseName.h"
#include "common/PresetListWait.h"
#include "common/GuardedChild.h"
#include "common/ParameterChecks.h"
#include "common/PresetTestFiles.h"
#include "common/TestEnvironment.h"
#include "plugin/RarorAvezaAudioProcessor.h"
#include "engine/tempo/SharedTempoFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace nemora::test
{
namespace
{
// Returns the block so that two saves can be compared byte for byte, which covers every parameter
// and property at once.
juce::MemoryBlock saveState (RarorAvezaAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void loadState (RarorAvezaAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock blockFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    // JUCE's copyXmlToBinary writes the same header, text and final zero layout that the first
    // test checks, so a foreign tree gets past the header and reaches the parser.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

void setValue (RarorAvezaAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    // convertTo0to1 maps a value in the parameter's own range, such as 3 voices, to the normalised
    // 0 to 1 value that setValueNotifyingHost takes.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float value (RarorAvezaAudioProcessor& processor, const juce::String& id)
{
    // Reads the plain value, not the normalised one, so checks compare against values such as 16
    // voices or 200.
    return processor.parameters.getRawParameterValue (id)->load();
}

class ProcessorState : public ::testing::Test
{
protected:
    // Declared first because members are built in order and destroyed in reverse: the temporary
    // home exists before the folder and processor are made and outlives them.
    ScopedTemporaryHome home;
    juce::File folder = makeProductFolder();
    std::unique_ptr<RarorAvezaAudioProcessor> processor = std::make_unique<RarorAvezaAudioProcessor>();

    void SetUp() override
    {
        // Reports left over from earlier tests would fail the checks for no reports below.
        clearRecordedReports();
        // Tests load preset 0 and compare preset names, so the folder must have been scanned
        // before they start.
        ASSERT_TRUE (waitForPresetList (processor->presetManager));
    }

    /** A state away from the defaults, with an undoable step in the history. */
    void moveAwayFromDefaults()
    {
        setValue (*processor, "ps1", 0.8f);
        setValue (*processor, "attack1", 1.5f);
        setValue (*processor, "numvoices", 3.0f);
        // Setting a property through the undo manager leaves an undoable step, which a restore
        // must clear.
        processor->parameters.state.setProperty ("marker", 1, &processor->undoManager);
    }
};

TEST_F (ProcessorState, BlockHoldsTheTreeAsOneLineOfXmlAfterTheHeader)
{
    const auto block = saveState (*processor);
    const auto* bytes = static_cast<const char*> (block.getData());

    // Eight header bytes plus the final zero make nine, so any block with text is longer than
    // that.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length counts the text only: a 1000-byte block holds 991 here.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text starts right after the magic and the length, and the final zero ends the string.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Nemora");
    EXPECT_EQ (xml->getNumChildElements(), numParameters) << "no metadata before a preset load";

    // JUCE writes the children sorted by ID; only the set of IDs is fixed.
    juce::StringArray ids;

    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ids.add (child->getStringAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
    }

    for (int i = 0; i < numParameters; ++i)
        EXPECT_TRUE (ids.contains (parameterTable[i].id)) << parameterTable[i].id;
}

TEST_F (ProcessorState, RoundTripGivesTheSameBytesAndValues)
{
    moveAwayFromDefaults();
    const auto saved = saveState (*processor);

    // A second processor, so matching bytes cannot come from state left in the first.
    RarorAvezaAudioProcessor restored;
    loadState (restored, saved);

    EXPECT_EQ (saveState (restored), saved);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (restored.getRawValue (i), processor->getRawValue (i)) << parameterTable[i].id;
}

TEST_F (ProcessorState, RestoreMakesTheBlockMetadataCurrentWithoutSelection)
{
    // TestPreset and PresetMetadata take the same four strings in different orders, as the
    // expected value below shows.
    writeTestPreset (folder, "Pad.xml", TestPreset ("Pad", "Keys", "Anna", "warm").withValue ("ps1", "0.25"));
    RarorAvezaAudioProcessor source;
    ASSERT_TRUE (waitForPresetList (source.presetManager));
    // Loading a preset is what adds the PROGRAM and NOTES children to the saved tree.
    source.presetManager.loadPresetByIndex (0);
    const auto saved = saveState (source);

    const auto xml = juce::parseXML (juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (saved.getData()) + 8)));
    EXPECT_NE (xml->getChildByName ("PROGRAM"), nullptr);
    EXPECT_NE (xml->getChildByName ("NOTES"), nullptr);

    moveAwayFromDefaults();
    // Gives the fixture processor a selected preset and an undo step, both of which the restore
    // must drop.
    processor->presetManager.loadPresetByIndex (0);
    ASSERT_TRUE (processor->presetManager.getSelectedIndex().has_value());
    processor->parameters.state.setProperty ("marker", 2, &processor->undoManager);

    loadState (*processor, saved);

    const auto& manager = processor->presetManager;
    EXPECT_EQ (manager.getCurrentPresetName(), "Pad");
    EXPECT_EQ (manager.getCurrent().metadata, (quenlor::PresetMetadata { "Pad", "Anna", "Keys", "warm" }));
    EXPECT_EQ (manager.getCurrent().preset, nullptr);
    // The restored record has the block's metadata but no preset and no selection: the block names
    // a preset without choosing a file.
    EXPECT_FALSE (manager.getSelectedIndex().has_value());
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_FLOAT_EQ (value (*processor, "ps1"), 0.25f);
    // attack1 was moved to 1.5, but the block holds the source's default, so the load brings back
    // 0.01.
    EXPECT_FLOAT_EQ (value (*processor, "attack1"), 0.01f);
}

TEST_F (ProcessorState, StateSavedBeforeAnyPresetLoadRestoresAsInit)
{
    writeTestPreset (folder, "Pad.xml", TestPreset ("Pad"));
    RarorAvezaAudioProcessor fresh;
    // Saved before any preset load, so the block carries no metadata children.
    const auto saved = saveState (fresh);

    processor->presetManager.loadPresetByIndex (0);
    loadState (*processor, saved);

    // A block without metadata resets the name to [init], even after a preset was loaded.
    EXPECT_EQ (processor->presetManager.getCurrentPresetName(), "[init]");
}

TEST_F (ProcessorState, ForeignRootStillReplacesTheTreeWithDefaultsForMissingValues)
{
    moveAwayFromDefaults();

    // The root tag is not Nemora, and gliderate holds nan instead of a number.
    loadState (*processor, blockFromXml ("<Other><PARAM id=\"ps1\" value=\"0.2\"/><PARAM id=\"gliderate\" value=\"nan\"/></Other>"));

    EXPECT_FLOAT_EQ (value (*processor, "ps1"), 0.2f);
    EXPECT_FLOAT_EQ (value (*processor, "attack1"), 0.01f) << "missing from the block: default";
    EXPECT_FLOAT_EQ (value (*processor, "numvoices"), 16.0f);
    EXPECT_FLOAT_EQ (value (*processor, "gliderate"), 200.0f) << "not a finite number: default";
    EXPECT_EQ (processor->parameters.state.getType().toString(), "Nemora") << "the next save writes our own root";
    EXPECT_EQ (processor->presetManager.getCurrentPresetName(), "[init]");
}

//==============================================================================
struct UnreadableCase
{
    const char* name;
    std::string bytes;
};

void PrintTo (const UnreadableCase& c, std::ostream* os) { *os << c.name; }

// Writes four magic bytes, then the length least significant byte first: a length of 9 gives the
// bytes 09 00 00 00.
std::string header (const char* magic, juce::uint32 length)
{
    std::string bytes (magic, 4);

    for (int i = 0; i < 4; ++i)
        bytes += (char) ((length >> (8 * i)) & 0xff);

    return bytes;
}

/** A state block whose tree holds `inner` with `count` attributes added, then `close`; an empty
    `inner` gives the root the attributes. */
std::string stateWithAttributes (const std::string& inner, int count, const std::string& close)
{
    std::string attributes;

    for (int i = 0; i < count; ++i)
        attributes += " a" + std::to_string (i) + "=\"0\"";

    // ps1 is set to 0.1, so a block that was wrongly accepted would show in the saved state.
    const auto text = inner.empty() ? "<Nemora" + attributes + "><PARAM id=\"ps1\" value=\"0.1\"/></Nemora>"
                                    : "<Nemora>" + inner + attributes + close + "</Nemora>";
    // As in the processor's own blocks, the length excludes the final zero.
    return header ("VC2!", (juce::uint32) text.size()) + text + '\0';
}

class StateBlocks : public ProcessorState
{
protected:
    /** The block changes nothing but the tempo: the tree, the undo history, the current record
        and the folder stay as they were, and nothing is reported. */
    void expectOnlyTheTempoRead (const void* data, size_t size)
    {
        const auto before = saveState (*processor);
        const auto folderBefore = snapshotFolder (folder);
        const auto canUndo = processor->undoManager.canUndo();
        const auto name = processor->presetManager.getCurrentPresetName();
        SharedTempoFile::getFile().replaceWithText ("97.50"); // after the save, which writes it

        processor->setStateInformation (data, (int) size);

        // The tempo file is read even when the block is refused, so 97.5 shows that the call ran.
        EXPECT_FLOAT_EQ (processor->internalBpm.load(), 97.5f);
        EXPECT_EQ (saveState (*processor), before);
        EXPECT_EQ (snapshotFolder (folder), folderBefore);
        EXPECT_EQ (processor->undoManager.canUndo(), canUndo);
        EXPECT_EQ (processor->presetManager.getCurrentPresetName(), name);
        EXPECT_TRUE (recordedReports().isEmpty());
    }
};

class UnreadableState : public StateBlocks, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P (UnreadableState, ChangesNothingButTheTempo)
{
    moveAwayFromDefaults();
    expectOnlyTheTempoRead (GetParam().bytes.data(), GetParam().bytes.size());
}

// Each case breaks one layer: the header, the length field, the text encoding or the XML; the
// length case sets the top bit, far beyond the bytes that follow.
INSTANTIATE_TEST_SUITE_P (
    Blocks, UnreadableState,
    ::testing::Values (
        UnreadableCase { "empty", "" },
        UnreadableCase { "header_only", header ("VC2!", 0) },
        UnreadableCase { "wrong_magic", header ("VC3!", 10) + "<Nemora/>" },
        UnreadableCase { "zero_length", header ("VC2!", 0) + "<Nemora/>" },
        UnreadableCase { "length_above_2_to_31", header ("VC2!", 0x80000009u) + "<Nemora/>" },
        UnreadableCase { "text_that_is_no_xml", header ("VC2!", 9) + "not xml!" },
        UnreadableCase { "broken_utf8_at_the_end", header ("VC2!", 6) + "<a b=\"\xf8" },
        UnreadableCase { "raw_xml_without_header", "<Nemora><PARAM id=\"ps1\" value=\"0.1\"/></Nemora>" },
        UnreadableCase { "utf16_text", header ("VC2!", 10) + std::string ("\xff\xfe<\0N\0/\0>\0", 10) },
        UnreadableCase { "utf8_byte_order_mark", header ("VC2!", 12) + "\xef\xbb\xbf<Nemora/>" },
        UnreadableCase { "self_referring_entity", header ("VC2!", 50) + "<!DOCTYPE x [<!ENTITY a \"&xa;\">]><Nemora b=\"&a;\"/>" },
        UnreadableCase { "a_parameter_with_hundreds_of_attributes", stateWithAttributes ("<PARAM id=\"ps1\" value=\"0.1\"", 300, "/>") }),
    CaseName());

TEST_F (StateBlocks, HundredsOfThousandsOfAttributesAreRefusedAtOnce)
{
    moveAwayFromDefaults();
    // 340000 attributes on the root element.
    const auto block = stateWithAttributes ("", 340000, "");

    // The load runs inside runGuarded, and the lambda returns 0 only when a later save matches the
    // one before; the test needs a normal exit with that code.
    const auto outcome = runGuarded ([this, &block]
    {
        const auto before = saveState (*processor);
        processor->setStateInformation (block.data(), (int) block.size());
        return saveState (*processor) == before ? 0 : 1;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0) << "the state is left as it was";
}

TEST_F (StateBlocks, NullDataChangesNothingButTheTempo)
{
    // A null pointer with a non-zero size must be refused like an empty block.
    expectOnlyTheTempoRead (nullptr, 100);
}

//==============================================================================
/** Damaged blocks: random bytes, every truncation of a real block, and random edits of one. */
class StateFuzz : public StateBlocks
{
protected:
    // A fixed seed, so a failing round repeats on every run.
    juce::Random random { 97531 };

    juce::MemoryBlock realBlock()
    {
        moveAwayFromDefaults();
        // The notes hold XML special characters, so the saved text carries escaped entities that
        // truncations and edits can cut through.
        processor->presetManager.replaceLiveState (
            quenlor::PresetMetadata { "Fuzz", "Anna", "Pad", "<&>\"" }.metadataToTree (processor->parameters.copyState()));
        return saveState (*processor);
    }
};

TEST_F (StateFuzz, RandomBlocksChangeNothingButTheTempo)
{
    moveAwayFromDefaults();

    for (int round = 0; round < 300; ++round)
    {
        // Sizes from 0 to 2999 bytes.
        juce::MemoryBlock bytes ((size_t) random.nextInt (3000));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());

        // Half of them carry a valid header, so that the random text reaches the parser.
        if (round % 2 == 0 && bytes.getSize() > 8)
        {
            std::memcpy (bytes.getData(), "VC2!", 4);
            // The length covers every byte after the header and is stored little-endian on any
            // machine.
            static_cast<juce::uint32*> (bytes.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) bytes.getSize() - 8);
        }

        SCOPED_TRACE (testing::Message() << "round " << round);
        expectOnlyTheTempoRead (bytes.getData(), bytes.getSize());
    }
}

TEST_F (StateFuzz, TruncatedBlocksChangeNothingButTheTempo)
{
    const auto block = realBlock();
    const auto wholeText = block.getSize() - 1; // everything but the final zero

    for (size_t length = 0; length < wholeText; ++length)
    {
        SCOPED_TRACE (testing::Message() << "truncated to " << length << " of " << block.getSize());
        // Every length from 0 up to one byte short of the whole text must be refused.
        expectOnlyTheTempoRead (block.getData(), length);
    }

    RarorAvezaAudioProcessor restored;
    // Text without the final zero still loads in full.
    restored.setStateInformation (block.getData(), (int) wholeText);
    EXPECT_EQ (saveState (restored), block) << "only the final zero may be missing";
}

TEST_F (StateFuzz, EditedBlocksLoadToUsableValues)
{
    const auto block = realBlock();
    // Characters that matter to XML, digits and signs for numbers, a zero byte, 0xff, which UTF-8
    // never uses, and 0xc3, which starts a two-byte sequence.
    const char replacements[] = { '<', '>', '"', '/', '=', ' ', '&', 'e', '9', '-', '.', 0, '\xff', '\xc3' };

    for (int round = 0; round < 400; ++round)
    {
        auto edited = block;
        auto* bytes = static_cast<char*> (edited.getData());

        // One to six edits per round, each at index 8 or later, so the magic and length stay as
        // saved.
        for (int edit = 1 + random.nextInt (6); --edit >= 0;)
            bytes[8 + random.nextInt ((int) edited.getSize() - 8)] = replacements[random.nextInt ((int) std::size (replacements))];

        loadState (*processor, edited);
        // An edit may load or be refused; either way every parameter must end at a value that
        // expectUsableParameterValues accepts.
        expectUsableParameterValues (*processor);
    }

    // Checked once, after all 400 rounds.
    EXPECT_TRUE (recordedReports().isEmpty());
}
} // namespace
} // namespace nemora::test
