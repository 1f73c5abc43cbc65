/*
 * Tests the preset metadata helpers: how metadataToTree reorders a state tree, how metadataFromXml
 * and metadataFromTree fill in defaults, the exact text writePresetFile produces,
 * Preset::showMetadata, CurrentPresetState snapshots and PresetFilter ordering. Tree cases build a
 * source, convert it and compare child order, attribute order and the metadata read back. File
 * cases write into a temporary home folder made for each test.
 */
#include "common/CaseName.h"
#include "common/TestEnvironment.h"
#include "presets/CurrentPresetState.h"
#include "presets/Preset.h"
#include "presets/PresetFilter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// Child types in tree order, used to check where PROGRAM and NOTES end up.
juce::StringArray childTypes (const juce::ValueTree& tree)
{
    juce::StringArray types;

    for (const auto& child : tree)
        types.add (child.getType().toString());

    return types;
}

// Property names in stored order, which is the attribute order a written file would show.
juce::StringArray propertyNames (const juce::ValueTree& tree)
{
    juce::StringArray names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());

    return names;
}

// Name Pad, author Anna, type Keys, notes warm, matching the NAME, AUTHOR, TYPE and NOTES TEXT in
// the "complete" reading case.
const quenlor::PresetMetadata padMetadata { "Pad", "Anna", "Keys", "warm" };

//==============================================================================
struct ToTreeCase
{
    const char* name;
    const char* sourceXml;
    const char* expectedChildren;      // child types after the conversion, comma separated
    const char* expectedProgramOrder;  // attribute names of PROGRAM after the conversion
};

void PrintTo (const ToTreeCase& c, std::ostream* os) { *os << c.name; }

class MetadataToTree : public ::testing::TestWithParam<ToTreeCase> {};

// metadataToTree returns a new tree with the metadata set, PROGRAM moved to the front and NOTES
// added if absent, and leaves the source tree untouched.
TEST_P (MetadataToTree, PutsProgramFirstAndNotesLast)
{
    const auto& c = GetParam();
    const auto source = juce::ValueTree::fromXml (c.sourceXml);
    // The serialised source before the call, compared afterwards to show that the call did not
    // change it.
    const auto sourceBefore = source.toXmlString();

    const auto tree = padMetadata.metadataToTree (source);

    EXPECT_EQ (childTypes (tree).joinIntoString (","), juce::String (c.expectedChildren));
    EXPECT_EQ (propertyNames (tree.getChild (0)).joinIntoString (","), juce::String (c.expectedProgramOrder));
    EXPECT_EQ (quenlor::metadataFromTree (tree), padMetadata);
    EXPECT_EQ (source.toXmlString(), sourceBefore) << "the source is left alone";
}

// Worked layouts: a PROGRAM found third is moved to the front; existing AUTHOR,NAME order is kept
// and TYPE is appended; an existing NOTES stays in second place ahead of the PARAM; a lower-case
// program is not recognised, so a new PROGRAM is added and the old element is kept.
INSTANTIATE_TEST_SUITE_P (
    Layouts, MetadataToTree,
    ::testing::Values (
        ToTreeCase { "no_children", "<Nemora/>", "PROGRAM,NOTES", "NAME,TYPE,AUTHOR" },
        ToTreeCase { "params_only", "<Nemora><PARAM id=\"a\"/><PARAM id=\"b\"/></Nemora>",
                     "PROGRAM,PARAM,PARAM,NOTES", "NAME,TYPE,AUTHOR" },
        ToTreeCase { "program_third",
                     "<Nemora><PARAM id=\"a\"/><PARAM id=\"b\"/><PROGRAM NAME=\"x\" TYPE=\"\" AUTHOR=\"\"/></Nemora>",
                     "PROGRAM,PARAM,PARAM,NOTES", "NAME,TYPE,AUTHOR" },
        ToTreeCase { "existing_attribute_order_kept",
                     "<Nemora><PROGRAM AUTHOR=\"y\" NAME=\"x\"/><PARAM id=\"a\"/></Nemora>",
                     "PROGRAM,PARAM,NOTES", "AUTHOR,NAME,TYPE" },
        ToTreeCase { "existing_notes_keeps_its_place",
                     "<Nemora><NOTES TEXT=\"old\"/><PARAM id=\"a\"/></Nemora>",
                     "PROGRAM,NOTES,PARAM", "NAME,TYPE,AUTHOR" },
        ToTreeCase { "lower_case_program_gets_a_second_one",
                     "<Nemora><PARAM id=\"a\"/><program NAME=\"x\"/></Nemora>",
                     "PROGRAM,PARAM,program,NOTES", "NAME,TYPE,AUTHOR" }),
    nemora::test::CaseName());

//==============================================================================
struct ReadCase
{
    const char* name;
    const char* xml;
    // Expected from metadataFromXml.
    quenlor::PresetMetadata fromXml;
    // Expected from metadataFromTree on the same XML turned into a tree.
    quenlor::PresetMetadata fromTree;
};

void PrintTo (const ReadCase& c, std::ostream* os) { *os << c.name; }

class MetadataReading : public ::testing::TestWithParam<ReadCase> {};

// Reads one document both ways, since the two readers differ on letter case.
TEST_P (MetadataReading, AppliesTheDefaults)
{
    const auto& c = GetParam();
    const auto xml = juce::parseXML (c.xml);
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (quenlor::metadataFromXml (*xml), c.fromXml);
    EXPECT_EQ (quenlor::metadataFromTree (juce::ValueTree::fromXml (*xml)), c.fromTree);
}

// Worked cases: a missing PROGRAM or NAME gives the name "[init]" with the other fields empty;
// attributes present but empty stay empty; lower-case program and notes elements are found only by
// the XML reader; a lower-case name attribute is not matched by either.
INSTANTIATE_TEST_SUITE_P (
    Files, MetadataReading,
    ::testing::Values (
        ReadCase { "no_program", "<Nemora><PARAM id=\"a\"/></Nemora>", { "[init]", "", "", "" }, { "[init]", "", "", "" } },
        ReadCase { "complete", "<Nemora><PROGRAM NAME=\"Pad\" TYPE=\"Keys\" AUTHOR=\"Anna\"/><NOTES TEXT=\"warm\"/></Nemora>",
                   padMetadata, padMetadata },
        ReadCase { "empty_attributes_stay_empty", "<Nemora><PROGRAM NAME=\"\" TYPE=\"\" AUTHOR=\"\"/><NOTES TEXT=\"\"/></Nemora>",
                   { "", "", "", "" }, { "", "", "", "" } },
        ReadCase { "missing_name", "<Nemora><PROGRAM TYPE=\"Keys\"/></Nemora>", { "[init]", "", "Keys", "" },
                   { "[init]", "", "Keys", "" } },
        ReadCase { "notes_without_program", "<Nemora><NOTES TEXT=\"n\"/></Nemora>", { "[init]", "", "", "n" },
                   { "[init]", "", "", "n" } },
        ReadCase { "lower_case_elements_found_only_in_xml",
                   "<Nemora><program NAME=\"Pad\" TYPE=\"Keys\" AUTHOR=\"Anna\"/><notes TEXT=\"warm\"/></Nemora>",
                   padMetadata, { "[init]", "", "", "" } },
        ReadCase { "attribute_names_match_exactly", "<Nemora><PROGRAM name=\"Pad\"/></Nemora>", { "[init]", "", "", "" },
                   { "[init]", "", "", "" } }),
    nemora::test::CaseName());

//==============================================================================
class PresetFiles : public ::testing::Test
{
protected:
    // A temporary home directory for the test; the presets folder lies inside it and is created in
    // SetUp.
    nemora::test::ScopedTemporaryHome home;
    juce::File folder = home.getHome().getChildFile ("presets");

    void SetUp() override { folder.createDirectory(); }

    // A bare state with one PARAM and no PROGRAM or NOTES.
    static juce::XmlElement presetElement()
    {
        return *juce::parseXML ("<Nemora><PARAM id=\"ps1\" value=\"0.25\"/></Nemora>");
    }
};

// Checks the exact bytes: declaration, blank line, CRLF endings, two-space indent, PROGRAM first
// and NOTES last, and attributes wrapped once they run long.
TEST_F (PresetFiles, HaveTheDeclarationWrappedAttributesAndCrLf)
{
    const auto file = folder.getChildFile ("Pad.xml");
    const auto tree = padMetadata.metadataToTree (juce::ValueTree::fromXml (presetElement()));
    // nullopt is passed because no file exists yet.
    ASSERT_EQ (quenlor::writePresetFile (*tree.createXml(), file, std::nullopt), quenlor::PresetWriteResult::written);

    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<Nemora>\r\n"
               "  <PROGRAM NAME=\"Pad\" TYPE=\"Keys\" AUTHOR=\"Anna\"/>\r\n"
               "  <PARAM id=\"ps1\" value=\"0.25\"/>\r\n"
               "  <NOTES TEXT=\"warm\"/>\r\n"
               "</Nemora>\r\n");

    // Once the attributes written pass 60 characters, the next one starts a new line.
    const juce::String longName ("A very long preset name that runs past the sixty character mark");
    const quenlor::PresetMetadata longer { longName, "Somebody", "Atmosphere", "" };
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    // This write replaces the file, so it passes a ContentStamp of the bytes just read from it;
    // the wrapped TYPE line is indented by 11 spaces, the width of "  <PROGRAM ", so it lines up
    // under NAME.
    ASSERT_EQ (quenlor::writePresetFile (*longer.metadataToTree (juce::ValueTree ("Nemora")).createXml(), file,
                                         quenlor::platform::ContentStamp::of (written)),
               quenlor::PresetWriteResult::written);
    EXPECT_TRUE (file.loadFileAsString().contains ("<PROGRAM NAME=\"" + longName + "\"\r\n"
                                                   "           TYPE=\"Atmosphere\" AUTHOR=\"Somebody\"/>"));
}

// showMetadata updates the in-memory entry, its own metadata and its XML layout, for an entry with
// a file and for one without, and never writes the file or adds another.
TEST_F (PresetFiles, ShowMetadataChangesTheEntryAndNeverItsFile)
{
    const auto file = folder.getChildFile ("entry.xml");
    // The bytes are written directly so the file's exact content can be compared afterwards.
    const auto bytes = quenlor::presetFileText (presetElement());
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    for (const auto& source : { file, juce::File() })
    {
        quenlor::Preset preset (presetElement(), source);
        // The element has no PROGRAM, so the name reads as "[init]".
        EXPECT_EQ (preset.metadata.name, "[init]");

        preset.showMetadata (padMetadata);

        EXPECT_EQ (preset.metadata, padMetadata);
        EXPECT_EQ (preset.ownMetadata(), padMetadata);
        EXPECT_EQ (quenlor::metadataFromXml (preset.xml), padMetadata);
        EXPECT_EQ (preset.xml.getChildElement (0)->getTagName(), "PROGRAM");
        EXPECT_EQ (preset.xml.getChildElement (2)->getTagName(), "NOTES");
    }

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, bytes) << "the file keeps its bytes";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

//==============================================================================
TEST (CurrentPresetState, SnapshotIsADetachedCopyAndLeavesTheLoadedStateAlone)
{
    // A state tree holding padMetadata, standing for what was loaded.
    const auto loaded = padMetadata.metadataToTree (juce::ValueTree ("Nemora"));
    // A new record takes its metadata from the tree, with no valid snapshot and modified false.
    quenlor::CurrentPresetState state (loaded);
    EXPECT_EQ (state.metadata, padMetadata);
    EXPECT_FALSE (state.snapshot.isValid());
    EXPECT_FALSE (state.modified);

    juce::ValueTree live ("Nemora");
    live.setProperty ("x", 1, nullptr);
    // Later changes to the live tree and to the returned tree must reach neither the snapshot nor
    // loadedState.
    auto returned = state.takeSnapshot (live);

    live.setProperty ("x", 2, nullptr);
    returned.setProperty ("y", 3, nullptr);

    EXPECT_EQ ((int) state.snapshot["x"], 1);
    EXPECT_TRUE (state.loadedState.isEquivalentTo (loaded));
    EXPECT_FALSE (state.loadedState.hasProperty ("y"));
}

// Types are kept unique and ordered by code point, so "Bass" (B is 0x42) comes before "bass" (b is
// 0x62); adding "Lead" twice and removing it once leaves none, and removing the only author
// empties the authors.
TEST (PresetFilter, OrdersByCodePointCapitalsFirst)
{
    quenlor::PresetFilter filter;

    for (auto* type : { "bass", "Lead", "Bass", "Lead" })
        filter.addType (type);

    filter.addAuthor ("Anna");
    filter.removeAuthor ("Anna");
    filter.removeType ("Lead");

    EXPECT_EQ (std::vector<juce::String> (filter.types.begin(), filter.types.end()),
               (std::vector<juce::String> { "Bass", "bass" }));
    EXPECT_TRUE (filter.authors.empty());
}
} // namespace
