/*
 * Tests the preset manager's loading, saving, metadata editing and change reporting against preset
 * files that each test writes into the fixture's temporary folder. PresetLoad extends
 * PresetFixture: a test writes its files, then calls startWithCallbacks, which starts the
 * processor and hooks counters onto the manager's load and modification callbacks. Parameterised
 * suites cover how loaded values are mended, step sequences of load, restore, change, arm and
 * close, the naming of save-as files, and the numbering that separates presets of one name.
 * Results are checked through live parameter values, callback counts, the manager's current record
 * and before/after snapshots of the folder.
 */
#include "PresetFixture.h"

#include "common/CaseName.h"
#include "presets/PresetIds.h"

#include <cmath>
#include <functional>
#include <ostream>

#include <unistd.h>

namespace nemora::test
{
namespace
{
class PresetLoad : public PresetFixture
{
protected:
    // Counts of onPresetLoaded and onStateModified calls; tests compare them after their steps.
    int loadReports = 0, modificationReports = 0;
    // The pointer handed over by the latest load report, compared with the entry the test asked to
    // load.
    const quenlor::Preset* lastLoaded = nullptr;

    // The callbacks are set only after startProcessor returns, so the counters see nothing the
    // manager reports while starting up.
    void startWithCallbacks()
    {
        startProcessor();
        manager().onPresetLoaded = [this] (const quenlor::Preset* p) { ++loadReports; lastLoaded = p; };
        manager().onStateModified = [this] { ++modificationReports; };
    }

    // Parses a file in the preset folder as it lies on disk; parseXML gives nullptr for a file
    // that cannot be parsed, which callers assert against.
    std::unique_ptr<juce::XmlElement> readFile (const juce::String& fileName) const
    {
        return juce::parseXML (folder.getChildFile (fileName));
    }

    // Reads a parameter as written in the file rather than from the live parameters: the value
    // attribute of the first PARAM child with a matching id, or an empty string if none matches.
    static juce::String valueIn (const juce::XmlElement& xml, const juce::String& id)
    {
        for (const auto* child : xml.getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                return child->getStringAttribute ("value");

        return {};
    }
};

// A load by pointer replaces the whole live state: preset values are applied, absent parameters
// fall back to defaults, the undo history is dropped, and the load is reported once with the entry
// it used.
TEST_F (PresetLoad, MakesThePresetTheLiveStateAndTheCurrentRecord)
{
    writeTestPreset (folder, "Pad.xml", TestPreset ("Pad", "Keys", "Anna", "warm").withValue ("ps1", "0.25").withValue ("md1", "2"));
    startWithCallbacks();

    // Moved away from the defaults, with an undoable step in the history.
    setValue ("attack1", 1.5f);
    setValue ("ps1", 0.9f);
    // A property change through the undo manager, so the history holds a step that the load must
    // clear.
    parameters().state.setProperty ("marker", 1, &processor->undoManager);
    ASSERT_TRUE (processor->undoManager.canUndo());

    auto* pad = findEntry ("Pad");
    manager().loadPresetByPointer (pad);

    EXPECT_FLOAT_EQ (value ("ps1"), 0.25f);
    EXPECT_FLOAT_EQ (value ("md1"), 2.0f);
    EXPECT_FLOAT_EQ (value ("attack1"), 0.01f) << "a parameter the preset lacks goes to its default";
    EXPECT_FALSE (processor->undoManager.canUndo());

    EXPECT_EQ (loadReports, 1);
    EXPECT_EQ (lastLoaded, pad);
    EXPECT_EQ (manager().getCurrent().preset, pad);
    EXPECT_EQ (manager().getCurrent().metadata, pad->metadata);
    EXPECT_EQ (manager().getCurrentPresetName(), "Pad");
    // The metadata are read back from the live parameter tree, not only from the manager's record.
    EXPECT_EQ (quenlor::metadataFromTree (parameters().state), pad->metadata) << "the metadata travel in the live state";
    EXPECT_EQ (parameters().state.getType().toString(), "Nemora");
}

// One preset value whose text cannot be used as written, and the value the parameter must hold
// after the load.
struct UnusableValueCase
{
    const char* name;
    const char* id;
    const char* text;
    float expected;
};

// Gives gtest the case name, so failure messages and test names show it instead of the struct's
// bytes.
void PrintTo (const UnusableValueCase& c, std::ostream* os) { *os << c.name; }

class PresetLoadValues : public PresetLoad, public ::testing::WithParamInterface<UnusableValueCase> {};

// Each unusable value is repaired during the load, and the repair must neither fire
// onStateModified nor mark the current record as modified.
TEST_P (PresetLoadValues, AreMendedAndTheLoadIsClean)
{
    const auto& c = GetParam();
    writeTestPreset (folder, "odd.xml", TestPreset ("Odd").withValue (c.id, c.text));
    startWithCallbacks();

    // Index 0 is the only file in the folder.
    manager().loadPresetByIndex (0);
    // Brings the parameter values into the state tree, so that any change tracking the mended
    // value could trigger has run before the counts are checked.
    flushToTree();

    EXPECT_FLOAT_EQ (value (c.id), c.expected);
    EXPECT_EQ (modificationReports, 0) << "loading is no change of the sound";
    EXPECT_FALSE (manager().getCurrent().modified);
}

// Worked cases: "nan", "inf" and "1e999" (too large for a float) fall back to the default (ps1
// 0.5, gliderate 200); "1e9" clamps gliderate to its top of 1000 and "-100" clamps volume2 to -24;
// md1 1.4 snaps down to step 1; the text "soft" reads as 0, which is not ps1's default.
INSTANTIATE_TEST_SUITE_P (
    Values, PresetLoadValues,
    ::testing::Values (UnusableValueCase { "nan_gives_default", "ps1", "nan", 0.5f },
                       UnusableValueCase { "infinity_gives_default", "gliderate", "inf", 200.0f },
                       UnusableValueCase { "overflow_gives_default", "ps1", "1e999", 0.5f },
                       UnusableValueCase { "above_range_clamps", "gliderate", "1e9", 1000.0f },
                       UnusableValueCase { "below_range_clamps", "volume2", "-100", -24.0f },
                       UnusableValueCase { "between_steps_snaps", "md1", "1.4", 1.0f },
                       UnusableValueCase { "not_a_number_reads_as_zero", "ps1", "soft", 0.0f }),
    CaseName());

//==============================================================================
enum class Step
{
    // The actions ModificationReport::run applies in order; arm and close call the manager's
    // clearChangesReported and setChangesReported.
    load,
    restore,
    change,
    changeMetadata,
    addChild,
    arm,
    close
};

// A sequence of steps with the number of onStateModified reports and the modified flag expected
// once it has run.
struct TrackingCase
{
    const char* name;
    std::vector<Step> steps;
    int expectedReports;
    bool expectedModified;
};

void PrintTo (const TrackingCase& c, std::ostream* os) { *os << c.name; }

class ModificationReport : public PresetLoad, public ::testing::WithParamInterface<TrackingCase>
{
protected:
    // Each change adds 0.1 before use, giving 0.6, 0.7 and so on, so consecutive changes also
    // differ from one another and each one really moves the value.
    float nextValue = 0.5f; // every change moves "ps1" away from the preset's 0.3

    void run (Step step)
    {
        switch (step)
        {
            case Step::load: manager().loadPresetByIndex (0); break;
            // Round-trips the processor state through getStateInformation and setStateInformation,
            // as a host does when it saves and reopens a session.
            case Step::restore:
            {
                juce::MemoryBlock block;
                processor->getStateInformation (block);
                processor->setStateInformation (block.getData(), (int) block.getSize());
                break;
            }
            case Step::change:
                // The flush brings the new value into the state tree, which is where the change is
                // detected.
                setValue ("ps1", nextValue += 0.1f);
                flushToTree();
                break;
            case Step::changeMetadata:
                // Touches only the NAME of the PROGRAM child in the live tree, without an undo
                // manager.
                parameters().state.getOrCreateChildWithName (quenlor::presetIds::program, nullptr)
                    .setProperty (quenlor::presetIds::name, "renamed", nullptr);
                break;
            // Adds a child the state does not otherwise hold; the sequences expect this to be no
            // reportable change.
            case Step::addChild: parameters().state.appendChild (juce::ValueTree ("EXTRA"), nullptr); break;
            case Step::arm: manager().clearChangesReported(); break;
            case Step::close: manager().setChangesReported(); break;
        }
    }
};

// Runs one step sequence and compares the report count and the modified flag with the case.
TEST_P (ModificationReport, ReportsOncePerChangeIntoReported)
{
    // The preset's md1 value needs snapping: the load itself must stay silent.
    writeTestPreset (folder, "Pad.xml", TestPreset ("Pad").withValue ("ps1", "0.3").withValue ("md1", "1.4"));
    startWithCallbacks();

    for (auto step : GetParam().steps)
        run (step);

    EXPECT_EQ (modificationReports, GetParam().expectedReports);
    EXPECT_EQ (manager().getCurrent().modified.load(), GetParam().expectedModified);
}

// Worked sequences: after a load, two changes give one report because reporting stops until arm is
// called again; arm, change, change after a first change gives 2; a close before any change is
// made still lets that change report; a new load clears modified but keeps the count; a restore
// after a change leaves the count at 1 and clears modified.
INSTANTIATE_TEST_SUITE_P (
    Sequences, ModificationReport,
    ::testing::Values (
        TrackingCase { "fresh_load_is_unmodified", { Step::load }, 0, false },
        TrackingCase { "first_change_reports_once", { Step::load, Step::change, Step::change }, 1, true },
        TrackingCase { "metadata_change_reports", { Step::load, Step::changeMetadata }, 1, true },
        TrackingCase { "added_child_reports_nothing", { Step::load, Step::addChild }, 0, false },
        TrackingCase { "armed_reports", { Step::load, Step::arm, Step::change }, 1, true },
        TrackingCase { "re_armed_reports_again", { Step::load, Step::change, Step::arm, Step::change, Step::change }, 2, true },
        TrackingCase { "close_without_snapshot_does_nothing", { Step::load, Step::close, Step::change }, 1, true },
        TrackingCase { "closed_after_a_change_stays_silent", { Step::load, Step::arm, Step::change, Step::close, Step::change }, 1, true },
        // The toolbar may count a knob's step before the tree's flush brings the value in.
        TrackingCase { "closed_before_the_change_arrives_reports_it", { Step::load, Step::arm, Step::close, Step::change }, 1, true },
        TrackingCase { "load_starts_fresh", { Step::load, Step::change, Step::load }, 1, false },
        TrackingCase { "load_then_change_reports_again", { Step::load, Step::change, Step::load, Step::change }, 2, true },
        TrackingCase { "restore_is_silent_and_fresh", { Step::change, Step::restore }, 1, false },
        TrackingCase { "change_after_restore_reports", { Step::change, Step::restore, Step::change }, 2, true }),
    CaseName());

// Reuses the tracking sequences to check that arming takes its snapshot from the live tree each
// time, whatever the step before it did.
TEST_P (ModificationReport, SnapshotAtEveryArmEqualsTheLiveTree)
{
    writeTestPreset (folder, "Pad.xml", TestPreset ("Pad").withValue ("ps1", "0.3").withValue ("md1", "1.4"));
    startWithCallbacks();

    // Each sequence armed at its start and after every step: each snapshot is the live tree
    // as it is then, whether or not the tree moved since the one before.
    run (Step::arm);

    for (auto step : GetParam().steps)
    {
        run (step);
        run (Step::arm);
        // isEquivalentTo compares type, properties and children, so any difference between
        // snapshot and live state stops the sequence here.
        ASSERT_TRUE (manager().getCurrent().snapshot.isEquivalentTo (parameters().state));
    }
}

//==============================================================================
struct SaveAsCase
{
    const char* name;
    const char* fileName;
    // Files written before startup under these names, so that a clash forces the save to pick a
    // new name.
    std::vector<const char*> existing;
    // The one new file the save must create in the folder.
    const char* expectedFile;
};

void PrintTo (const SaveAsCase& c, std::ostream* os) { *os << c.name; }

class SavePresetAs : public PresetLoad, public ::testing::WithParamInterface<SaveAsCase> {};

// A save-as adds exactly one file named per the case, leaves every existing file byte for byte,
// creates nothing beside the folder, and writes the given metadata together with the live
// parameter values.
TEST_P (SavePresetAs, WritesANewFileDirectlyInTheFolder)
{
    const auto& c = GetParam();

    for (auto* existing : c.existing)
        writeTestPreset (folder, existing, TestPreset ("Old"));

    startWithCallbacks();
    setValue ("ps1", 0.75f);
    const auto before = snapshotFolder (folder);
    // The entry count of the folder's parent, which catches a name such as ../../up escaping the
    // preset folder.
    const auto makerFolderFiles = folder.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    const quenlor::PresetMetadata metadata { "Bright", "Anna", "Lead", "shiny" };
    manager().savePresetAs (metadata, c.fileName);

    const auto after = snapshotFolder (folder);
    ASSERT_EQ (after.size(), before.size() + 1);
    ASSERT_EQ (after.count (c.expectedFile), 1u);

    // Each file present before the save keeps its exact bytes.
    for (const auto& [name, bytes] : before)
        EXPECT_EQ (after.at (name), bytes) << "never overwrites " << name;

    EXPECT_EQ (folder.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), makerFolderFiles);

    const auto xml = readFile (c.expectedFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Nemora");
    EXPECT_EQ (xml->getFirstChildElement()->getTagName(), "PROGRAM");
    EXPECT_EQ (quenlor::metadataFromXml (*xml), metadata);
    EXPECT_FLOAT_EQ (valueIn (*xml, "ps1").getFloatValue(), 0.75f);
    // One child per parameter plus two elements beyond the PARAM list.
    EXPECT_EQ (xml->getNumChildElements(), numParameters + 2);
}

// Worked names: "Pad" with Pad.xml present becomes Pad(2).xml and with Pad(2).xml also present
// Pad(3).xml; "a/b:c?*" loses its illegal characters to abc.xml; "../../up" and "~root" lose their
// path parts; "Settings" is numbered to Settings(2).xml even when no Settings.xml exists; an empty
// name gives ".xml".
INSTANTIATE_TEST_SUITE_P (
    Names, SavePresetAs,
    ::testing::Values (
        SaveAsCase { "plain", "Bright", {}, "Bright.xml" },
        SaveAsCase { "taken_name_is_numbered", "Pad", { "Pad.xml" }, "Pad(2).xml" },
        SaveAsCase { "numbering_goes_on", "Pad", { "Pad.xml", "Pad(2).xml" }, "Pad(3).xml" },
        SaveAsCase { "empty_name", "", {}, ".xml" },
        SaveAsCase { "illegal_characters_removed", "a/b:c?*", {}, "abc.xml" },
        SaveAsCase { "parent_folder_cannot_be_reached", "../../up", {}, "up.xml" },
        SaveAsCase { "home_folder_cannot_be_reached", "~root", {}, "root.xml" },
        SaveAsCase { "settings_name_is_kept_free", "Settings", {}, "Settings(2).xml" },
        SaveAsCase { "settings_name_taken", "Settings", { "Settings.xml" }, "Settings(2).xml" }),
    CaseName());

//==============================================================================
TEST_F (PresetLoad, SaveOverwritesTheLoadedPresetOnly)
{
    // savePreset writes into the file of the loaded entry only: Other.xml stays, the count of
    // files stays at 2, and the entry's metadata and XML are updated to what was written.
    const auto padFile = writeTestPreset (folder, "Pad.xml", TestPreset ("Pad").withValue ("ps1", "0.25"));
    writeTestPreset (folder, "Other.xml", TestPreset ("Other"));
    startWithCallbacks();

    manager().loadPresetByPointer (findEntry ("Pad"));
    setValue ("ps1", 0.8f);
    const quenlor::PresetMetadata metadata { "Pad", "Anna", "Keys", "" };
    manager().savePreset (metadata);

    const auto xml = juce::parseXML (padFile);
    EXPECT_EQ (quenlor::metadataFromXml (*xml), metadata);
    EXPECT_FLOAT_EQ (valueIn (*xml, "ps1").getFloatValue(), 0.8f);
    EXPECT_EQ (findEntry ("Pad")->metadata, metadata) << "the entry holds what was written";
    EXPECT_TRUE (findEntry ("Pad")->xml.isEquivalentTo (xml.get(), false));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);
}

// savePreset must write nothing when no loaded preset file is on record: before any load, after a
// load followed by a rescan, and after a load followed by a state restore.
TEST_F (PresetLoad, SaveWithoutALoadedPresetFileWritesNothing)
{
    writeTestPreset (folder, "Pad.xml", TestPreset ("Pad"));
    startWithCallbacks();
    const auto before = snapshotFolder (folder);
    const quenlor::PresetMetadata metadata { "Pad", "Anna", "Keys", "" };

    manager().savePreset (metadata); // nothing loaded since construction

    manager().loadPresetByIndex (0);
    // The rescan after the load must leave savePreset with no file to write to.
    manager().rescanPresets();
    manager().savePreset (metadata);

    manager().loadPresetByIndex (0);
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    // A state restore after the load must likewise leave nothing for savePreset to write.
    processor->setStateInformation (block.getData(), (int) block.getSize());
    manager().savePreset (metadata);

    EXPECT_EQ (snapshotFolder (folder), before);
}

// With an empty folder the manager still lists an entry at index 0; saving it and editing its
// metadata leave the folder unchanged, though the listed entry takes the new name.
TEST_F (PresetLoad, TheStandInEntryIsNeverWritten)
{
    startWithCallbacks();
    const auto before = snapshotFolder (folder);

    manager().loadPresetByIndex (0);
    manager().savePreset ({ "Named", "", "", "" });
    manager().updatePresetMetadata (manager().getVisiblePreset (0), { "Renamed", "", "", "" });

    EXPECT_EQ (snapshotFolder (folder), before);
    EXPECT_EQ (manager().getVisiblePreset (0)->metadata.name, "Renamed");
}

//==============================================================================
TEST_F (PresetLoad, MetadataEditMergesTheFilledFieldsIntoTheFileNotTheLiveState)
{
    // A metadata edit merges only non-empty fields into the file and keeps the file's own
    // parameter values, whatever the live state holds.
    const auto file = writeTestPreset (folder, "Pad.xml", TestPreset ("Pad", "Keys", "Anna", "warm").withValue ("ps1", "0.25"));
    startWithCallbacks();
    setValue ("ps1", 0.9f); // the live state must not reach the file

    manager().updatePresetMetadata (findEntry ("Pad"), { "", "Lead", "", "bright" });

    const auto xml = juce::parseXML (file);
    EXPECT_EQ (quenlor::metadataFromXml (*xml), (quenlor::PresetMetadata { "Pad", "Anna", "Lead", "bright" }));
    // Compared as text: the PARAM value stays exactly as the file wrote it, not the live 0.9.
    EXPECT_EQ (valueIn (*xml, "ps1"), "0.25");
}

//==============================================================================
/** The number that tells two presets of one name apart in the list, and a save of the second. */
struct ListNumberCase
{
    const char* name;
    // Writes this case's files into the preset folder before startup.
    std::function<void (const juce::File& folder)> prepare;
    // The name under which the entry is expected in the visible list, numbered as the manager
    // numbers duplicates.
    const char* listedAs;
    // The save or edit applied to that entry.
    std::function<void (quenlor::PresetManager&, quenlor::Preset&)> save;
    // The one file the save is expected to rewrite.
    const char* savedFile;
    const char* nameTyped;   // nullptr: the file keeps the NAME it held, byte for byte
};

/** The NAME attribute of a preset file as its bytes spell it. */
std::string nameBytesIn (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    // Reads the raw bytes rather than parsed XML, so the NAME is compared exactly as it was
    // written, escaping and encoding included.
    return text.fromFirstOccurrenceOf ("NAME=\"", false, false).upToFirstOccurrenceOf ("\"", false, false).toStdString();
}

void PrintTo (const ListNumberCase& c, std::ostream* os) { *os << c.name; }

class ListNumber : public PresetLoad, public ::testing::WithParamInterface<ListNumberCase> {};

// After a save through a numbered list entry, the entry keeps its number in the list, and the file
// holds either its former NAME bytes or the name that was typed.
TEST_P (ListNumber, StaysInTheListAndTheFileGetsItsOwnOrTheTypedName)
{
    const auto& c = GetParam();
    c.prepare (folder);
    startWithCallbacks();

    const auto file = folder.getChildFile (c.savedFile);
    // The NAME bytes before the save, expected back when nameTyped is null.
    const auto held = nameBytesIn (file);
    const auto before = file.loadFileAsString();

    auto* entry = findEntry (juce::String::fromUTF8 (c.listedAs));
    // On failure, prints every visible name joined by "|" to show how the list actually numbered
    // them.
    ASSERT_NE (entry, nullptr) << visibleNames().joinIntoString ("|");
    c.save (manager(), *entry);

    ASSERT_NE (file.loadFileAsString(), before) << "the file was saved";
    EXPECT_EQ (nameBytesIn (file), c.nameTyped != nullptr ? std::string (c.nameTyped) : held);
    EXPECT_EQ (entry->metadata.name, juce::String::fromUTF8 (c.listedAs)) << "the list keeps its number";
}

/** Two files of one name, the second written first so that the names tell them apart. */
void twoOfOneName (const juce::File& folder, const char* first, const char* second, const juce::String& name)
{
    writeTestPreset (folder, second, TestPreset (name, "Bass", "Anna"));
    writeTestPreset (folder, first, TestPreset (name, "Bass", "Anna"));
}

// Fills the metadata from the current record after the load, so the name passed in is the list's
// numbered one; the cases using this expect the file to keep its own NAME anyway.
void loadAndUpdateAuthor (quenlor::PresetManager& manager, quenlor::Preset& entry)
{
    manager.loadPresetByPointer (&entry);

    // As the save form fills itself: from the current record.
    auto metadata = manager.getCurrent().metadata;
    metadata.author = "Bo";
    ASSERT_EQ (manager.savePreset (metadata), quenlor::PresetWriteResult::written);
}

// Bass.xml and bass.xml differ only in letter case and both hold NAME Bass; bass.xml is listed as
// "Bass (2)". Editing only a field other than the name keeps the file's "Bass", while typing "Bass
// (2)" as the name writes it. In the link case the real file is listed second and must still be
// the one rewritten.
INSTANTIATE_TEST_SUITE_P (
    Cases, ListNumber,
    ::testing::Values (
        ListNumberCase { "bulk_edit_of_the_type_of_a_letter_case_twin",
                         [] (const juce::File& f) { twoOfOneName (f, "Bass.xml", "bass.xml", "Bass"); }, "Bass (2)",
                         [] (quenlor::PresetManager& m, quenlor::Preset& e)
                         { ASSERT_EQ (m.updatePresetMetadata (&e, { "", "Sub", "", "" }), quenlor::PresetWriteResult::written); },
                         "bass.xml", nullptr },
        ListNumberCase { "bulk_edit_of_a_typed_name",
                         [] (const juce::File& f) { twoOfOneName (f, "Bass.xml", "bass.xml", "Bass"); }, "Bass (2)",
                         [] (quenlor::PresetManager& m, quenlor::Preset& e)
                         { ASSERT_EQ (m.updatePresetMetadata (&e, { "Bass (2)", "", "", "" }), quenlor::PresetWriteResult::written); },
                         "bass.xml", "Bass (2)" },
        ListNumberCase { "update_of_the_real_file_listed_after_its_favourite_link",
                         [] (const juce::File& f)
                         {
                             // The name is given as UTF-8 bytes and read with fromUTF8, so the
                             // file stores it as those bytes.
                             writeTestPreset (f, "Kalimba.xml", TestPreset (juce::String::fromUTF8 ("K\xc3\xa4limba  \xe2\x99\xaa"), "Keys", "Anna"));
                             // A relative symlink target resolves inside the preset folder;
                             // symlink returns 0 on success.
                             ASSERT_EQ (symlink ("Kalimba.xml", f.getChildFile ("Fav.xml").getFullPathName().toRawUTF8()), 0);
                         },
                         "K\xc3\xa4limba  \xe2\x99\xaa (2)", loadAndUpdateAuthor, "Kalimba.xml", nullptr },
        ListNumberCase { "update_of_the_second_of_two_names",
                         [] (const juce::File& f) { twoOfOneName (f, "a.xml", "b.xml", "Pad"); }, "Pad (2)",
                         loadAndUpdateAuthor, "b.xml", nullptr }),
    CaseName());

// An edit with all fields empty changes no metadata, yet rewrites the file with PROGRAM first,
// NOTES added after the PARAM, and an XML declaration followed by CRLF.
TEST_F (PresetLoad, EmptyMetadataEditRewritesTheFileInCanonicalForm)
{
    // PROGRAM last and no NOTES, as a hand-edited file might be.
    const auto file = folder.getChildFile ("Hand.xml");
    file.replaceWithText ("<Nemora><PARAM id=\"ps1\" value=\"0.25\"/><PROGRAM NAME=\"Hand\" TYPE=\"Pad\" AUTHOR=\"Bo\"/></Nemora>");
    startWithCallbacks();

    manager().updatePresetMetadata (findEntry ("Hand"), {});

    const auto xml = juce::parseXML (file);
    EXPECT_EQ (quenlor::metadataFromXml (*xml), (quenlor::PresetMetadata { "Hand", "Bo", "Pad", "" }));
    EXPECT_EQ (xml->getFirstChildElement()->getTagName(), "PROGRAM");
    EXPECT_EQ (xml->getChildElement (2)->getTagName(), "NOTES");
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
}

// Edits are ignored for an entry the manager does not hold, even one pointing at an existing file,
// and for nullptr.
TEST_F (PresetLoad, MetadataEditOfAStaleEntryDoesNothing)
{
    writeTestPreset (folder, "Pad.xml", TestPreset ("Pad"));
    startWithCallbacks();
    const auto before = snapshotFolder (folder);
    quenlor::Preset stranger (juce::XmlElement ("Nemora"), folder.getChildFile ("Pad.xml"));

    manager().updatePresetMetadata (&stranger, { "X", "", "", "" });
    manager().updatePresetMetadata (nullptr, { "X", "", "", "" });

    EXPECT_EQ (snapshotFolder (folder), before);
}

// Before any load the current record has no preset, is unmodified, and reports the name "[init]".
TEST_F (PresetLoad, FreshManagerHasNoCurrentPresetAndTheInitName)
{
    startWithCallbacks();

    EXPECT_EQ (manager().getCurrentPresetName(), "[init]");
    EXPECT_EQ (manager().getCurrent().preset, nullptr);
    EXPECT_FALSE (manager().getCurrent().modified);
}
} // namespace
} // namespace nemora::test
