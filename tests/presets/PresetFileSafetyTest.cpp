// What the preset library does to files that are not plain presets of this synth: read-only
// files, links into a shared folder, other programs' XML, files changed on disk after the scan
// and files far too large. Each is checked byte for byte, with its mode and kind.

#include "PresetFileStates.h"
#include "PresetFixture.h"

#include "common/CaseName.h"
#include "presets/PresetIds.h"

#include <ostream>

namespace nemora::test
{
namespace
{
using quenlor::PresetWriteResult;

// Two foreign documents. The first has another root and no parameters. The second has a NOTES
// element and a ps1 parameter under a root named "Other", and must still stay unlisted.
const char* foreignXml = "<?xml version=\"1.0\"?>\n<playlist><track title=\"Kalimba\"/></playlist>\n";
const char* foreignXmlWithNotes = "<Other><NOTES TEXT=\"not ours\"/><PARAM id=\"ps1\" value=\"1\"/></Other>";

// Adds a folder outside the product folder, plus helpers that lay out presets, links and foreign
// files before the test starts the processor.
class PresetFileSafety : public PresetFixture
{
public:
    /** A folder outside the product folder, as a shared library would be. */
    juce::File shared = home.getHome().getChildFile ("shared");

    // Creates the shared folder before each test, so that writeShared and link targets have a
    // place to go.
    void SetUp() override { shared.createDirectory(); }

    juce::File write (const juce::String& fileName, const juce::String& name, const juce::String& value = "0.25")
    {
        // Every preset is type "Keys" by "Anna" with notes "n", and only ps1 varies. So "0.25" and
        // "0.35" give files of equal size with different bytes.
        return writeTestPreset (folder, fileName, TestPreset (name, "Keys", "Anna", "n").withValue ("ps1", value));
    }

    juce::File writeShared (const juce::String& fileName, const juce::String& name)
    {
        // Same preset as write, but put in the shared folder with ps1 fixed at 0.25.
        return writeTestPreset (shared, fileName, TestPreset (name, "Keys", "Anna", "n").withValue ("ps1", "0.25"));
    }

    juce::File link (const juce::String& fileName, const juce::File& target)
    {
        // Stores the target's absolute path. A failed symlink call is recorded, but the path is
        // returned anyway.
        const auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (makeLink (file, target));
        return file;
    }

    /** Every kind of file at once, each of them named "Kalimba" like the first. */
    void writeMixedFolder()
    {
        // Six files make four listed entries: a, b (mode 0444), c (a link into shared) and f. The
        // foreign d and e are not listed.
        write ("a.xml", "Kalimba");
        setMode (write ("b.xml", "Kalimba"), 0444);
        link ("c.xml", writeShared ("shared.xml", "Kalimba"));
        folder.getChildFile ("d.xml").replaceWithText (foreignXml);
        folder.getChildFile ("e.xml").replaceWithText (foreignXmlWithNotes);
        write ("f.xml", "Kalimba");
    }

    quenlor::Preset* entryOf (const juce::String& fileName)
    {
        // Searches the full list rather than the visible one, so it also finds entries a filter
        // would hide. Returns nullptr when no entry has that file name.
        for (const auto& entry : manager().getPresets())
            if (entry->file.getFileName() == fileName)
                return entry.get();

        return nullptr;
    }

    static juce::String nameOnDisk (const juce::File& file)
    {
        // Parses the file again on every call. A file that no longer parses yields "<unreadable>",
        // so a failed comparison prints plainly.
        const auto xml = juce::parseXML (file);
        return xml != nullptr ? quenlor::metadataFromXml (*xml).name : juce::String ("<unreadable>");
    }

    static juce::String valueOnDisk (const juce::File& file)
    {
        const auto xml = juce::parseXML (file);
        // getChildByAttribute looks only at the root's direct children, which is where the test
        // presets put their PARAM elements.
        const auto* param = xml != nullptr ? xml->getChildByAttribute ("id", "ps1") : nullptr;
        return param != nullptr ? param->getStringAttribute ("value") : juce::String ("<none>");
    }
};

TEST_F (PresetFileSafety, StartUpAndRescansWriteNothingAndNumberRepeatedNamesInTheListOnly)
{
    writeMixedFolder();
    // Snapshots every name in both folders with its bytes, mode, inode and modification time. Any
    // rewrite therefore shows as a difference, even one that writes identical bytes.
    const auto before = statesOf (folder);
    const auto sharedBefore = statesOf (shared);

    startProcessor();

    // The first "Kalimba" keeps its plain name; the other three are numbered (2) to (4) in the
    // list.
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Kalimba|Kalimba (2)|Kalimba (3)|Kalimba (4)"))
        << "the other programs' XML is not listed";
    // nameExists answers about the names the files hold. "Kalimba" is on disk, while "Kalimba (4)"
    // exists only in the list.
    EXPECT_TRUE (manager().nameExists ("Kalimba"));
    EXPECT_FALSE (manager().nameExists ("Kalimba (4)"));

    // The first pass compares against the state right after start-up, the second against the state
    // after one rescan; the check after the loop covers the second rescan.
    for (int scan = 0; scan < 2; ++scan)
    {
        EXPECT_EQ (statesOf (folder), before) << "scan " << scan;
        EXPECT_EQ (statesOf (shared), sharedBefore) << "scan " << scan;
        manager().rescanPresets();
        EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Kalimba|Kalimba (2)|Kalimba (3)|Kalimba (4)"));
    }

    EXPECT_EQ (statesOf (folder), before);
}

TEST_F (PresetFileSafety, AFavouriteLinkRenamesNothingAtAnyStart)
{
    // As "ln -s Kalimba.xml Fav.xml" makes it: a relative link beside its target.
    write ("Kalimba.xml", "Kalimba");
    // Calls symlink directly because makeLink would store an absolute path, not the relative one
    // this test needs.
    ASSERT_EQ (symlink ("Kalimba.xml", folder.getChildFile ("Fav.xml").getFullPathName().toRawUTF8()), 0);
    const auto before = statesOf (folder);

    // Three starts of the program, and a host's plug-in scan that builds one more processor.
    for (int start = 0; start < 4; ++start)
    {
        // Each pass builds a fresh processor, which reads the folder from scratch. The link is
        // numbered "(2)" in the list every time, yet its file keeps its bytes, inode and link
        // target.
        startProcessor();
        EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Kalimba|Kalimba (2)")) << "start " << start;
        manager().rescanPresets();
        // Destroying the processor, as a host does after its scan, must also leave the folder
        // untouched.
        processor.reset();
        EXPECT_EQ (statesOf (folder), before) << "start " << start;
    }

    EXPECT_EQ (nameOnDisk (folder.getChildFile ("Kalimba.xml")), "Kalimba");
}

TEST_F (PresetFileSafety, ANumberNeverReachesTheFileWhenTheUserSavesThatPreset)
{
    write ("a.xml", "Pad");
    const auto second = write ("b.xml", "Pad");
    const auto third = write ("c.xml", "Pad");
    startProcessor();

    // A bulk edit of the second entry's type keeps the name its file holds.
    ASSERT_EQ (manager().updatePresetMetadata (entryOf ("b.xml"), { "", "Bells", "", "" }), PresetWriteResult::written);
    // The three empty fields keep what the file already held. So only the type changes, and the
    // name on disk stays "Pad", not the "Pad (2)" the list shows.
    EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (second)), (quenlor::PresetMetadata { "Pad", "Anna", "Bells", "n" }));
    EXPECT_EQ (nameOnDisk (third), "Pad") << "the third one was not saved";

    manager().rescanPresets();
    // After the rescan, the numbering is worked out again from the files, which all still say
    // "Pad".
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Pad|Pad (2)|Pad (3)"));
}

TEST_F (PresetFileSafety, AFolderOfOtherXmlOnlyGivesTheStandInWhoseNameIsFree)
{
    folder.getChildFile ("d.xml").replaceWithText (foreignXml);
    folder.getChildFile ("e.xml").replaceWithText (foreignXmlWithNotes);
    const auto before = statesOf (folder);

    startProcessor();

    // With no readable preset, the list still holds one entry, and its file is a default
    // juce::File.
    ASSERT_EQ (manager().getPresets().size(), 1u);
    EXPECT_EQ (manager().getPresets()[0]->file, juce::File());
    // No file on disk holds the name "[init]", so nameExists must give false for it.
    EXPECT_FALSE (manager().nameExists ("[init]")) << "the stand-in names no preset on disk";
    EXPECT_EQ (statesOf (folder), before) << "and nothing is copied over them";
}

//==============================================================================
/** A document and the name it is listed under (nullptr: not listed). */
struct DocumentCase
{
    // The case's name: PrintTo and CaseName use it to name the test.
    const char* name;
    // Written unchanged into both files.
    const char* text;
    // The name the first file is expected to show, with the second shown as that name plus " (2)".
    const char* listedAs;
};

// Lets gtest print the case by its name rather than as raw bytes.
void PrintTo (const DocumentCase& c, std::ostream* os) { *os << c.name; }

class PresetDocuments : public PresetFileSafety, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P (PresetDocuments, AreListedOnlyWhenTheyAreThisSynthsAndNeverWritten)
{
    // Two alike, as in a folder with two files of the same other synth.
    const auto first = folder.getChildFile ("doc.xml");
    // Two identical files, so that a listed document also shows its numbering.
    const auto second = folder.getChildFile ("doc 2.xml");
    first.replaceWithText (GetParam().text);
    second.replaceWithText (GetParam().text);
    const auto before = statesOf (folder);

    startProcessor();
    // The rescan checks that a second read neither lists nor rewrites what the first one left
    // alone.
    manager().rescanPresets();

    const auto& entries = manager().getPresets();

    if (GetParam().listedAs == nullptr)
    {
        // An unlisted document leaves only the single entry that has no file.
        ASSERT_EQ (entries.size(), 1u);
        EXPECT_EQ (entries[0]->file, juce::File()) << "only the stand-in";
    }
    else
    {
        const auto name = juce::String (GetParam().listedAs);
        EXPECT_EQ (visibleNames().joinIntoString ("|"), name + "|" + name + " (2)");
    }

    EXPECT_EQ (statesOf (folder), before);
}

// In these cases, a root named exactly "Nemora" is listed: it takes its name from a PROGRAM or
// program element, or shows "[init]" when it has none. Any other root is listed only with an
// uppercase PROGRAM beside a ps1 PARAM. Every other mix is not listed, including the lower-case
// root "nemora".
INSTANTIATE_TEST_SUITE_P (
    Documents, PresetDocuments,
    ::testing::Values (
        DocumentCase { "other_synth_with_a_program", "<OtherSynth><Program name=\"Init\"/><Osc>analog drift</Osc></OtherSynth>", nullptr },
        DocumentCase { "schedule_with_a_program", "<schedule><program NAME=\"Kalimba\">text</program></schedule>", nullptr },
        DocumentCase { "program_in_other_letters_among_our_parameters",
                       "<Other><Program NAME=\"X\"/><PARAM id=\"ps1\" value=\"0.5\"/></Other>", nullptr },
        DocumentCase { "program_among_other_parameters", "<Other><PROGRAM NAME=\"X\"/><PARAM id=\"cutoff\" value=\"1\"/></Other>", nullptr },
        DocumentCase { "our_parameters_without_a_program", "<Other><PARAM id=\"ps1\" value=\"0.5\"/></Other>", nullptr },
        DocumentCase { "root_in_other_letters", "<nemora><PARAM id=\"ps1\" value=\"0.5\"/></nemora>", nullptr },
        DocumentCase { "program_among_our_parameters_under_an_old_root",
                       "<OldSynth><PROGRAM NAME=\"Old\"/><PARAM id=\"ps1\" value=\"0.5\"/></OldSynth>", "Old" },
        DocumentCase { "our_root_without_metadata", "<Nemora><PARAM id=\"ps1\" value=\"0.5\"/></Nemora>", "[init]" },
        DocumentCase { "our_root_with_a_program_in_small_letters", "<Nemora><program NAME=\"Low\"/></Nemora>", "Low" }),
    CaseName());

//==============================================================================
/** A kind of file that a bulk edit or "update" is asked to write. */
struct WriteCase
{
    const char* name;
    // The two cases about another instance ignore the file argument and rewrite pad.xml through
    // the fixture's write.
    void (*prepare) (PresetFileSafety&, const juce::File& file);   // after the scan, before the write
    PresetWriteResult expected;
};

void PrintTo (const WriteCase& c, std::ostream* os) { *os << c.name; }

class PresetFileWrites : public PresetFileSafety, public ::testing::WithParamInterface<WriteCase>
{
};

// "same_size_other_bytes" writes 0.35 where 0.25 stood, so the size is unchanged and only the
// content gives the change away; "saved_by_another_instance" changes the size too.
// "grown_too_large" puts 10 bytes past maxPresetFileBytes into the notes alone. The pipe case puts
// a FIFO where the file was, which stateOf never reads.
const auto writeCases = ::testing::Values (
    WriteCase { "plain_file_keeps_its_mode", [] (PresetFileSafety&, const juce::File& f) { setMode (f, 0640); },
                PresetWriteResult::written },
    WriteCase { "read_only", [] (PresetFileSafety&, const juce::File& f) { setMode (f, 0444); }, PresetWriteResult::readOnly },
    WriteCase { "turned_into_other_xml", [] (PresetFileSafety&, const juce::File& f) { f.replaceWithText (foreignXml); },
                PresetWriteResult::notAPreset },
    WriteCase { "deleted", [] (PresetFileSafety&, const juce::File& f) { f.deleteFile(); }, PresetWriteResult::notAPreset },
    WriteCase { "grown_too_large", [] (PresetFileSafety&, const juce::File& f)
                { writePresetWithLongNotes (f, "Pad", (size_t) quenlor::maxPresetFileBytes + 10); },
                PresetWriteResult::tooLarge },
    WriteCase { "saved_by_another_instance", [] (PresetFileSafety& t, const juce::File&) { t.write ("pad.xml", "Pad", "0.5"); },
                PresetWriteResult::changedOnDisk },
    WriteCase { "same_size_other_bytes", [] (PresetFileSafety& t, const juce::File&) { t.write ("pad.xml", "Pad", "0.35"); },
                PresetWriteResult::changedOnDisk },
    WriteCase { "replaced_by_a_pipe", [] (PresetFileSafety&, const juce::File& f)
                { f.deleteFile(); mkfifo (f.getFullPathName().toRawUTF8(), 0644); },
                PresetWriteResult::notAPreset });

TEST_P (PresetFileWrites, BulkEditWritesOnlyWhatMayBeWrittenAndSaysSo)
{
    const auto file = write ("pad.xml", "Pad");
    startProcessor();
    GetParam().prepare (*this, file);
    // Taken after prepare, so the comparison below sees only what the write itself did.
    const auto before = stateOf (file);

    // Only the name field is filled in.
    const auto result = manager().updatePresetMetadata (entryOf ("pad.xml"), { "Pad Two", "", "", "" });

    EXPECT_EQ (result, GetParam().expected);

    if (result == PresetWriteResult::written)
    {
        // On success, the new name is on disk and the mode left by prepare (0640 in the plain
        // case) is kept.
        EXPECT_EQ (nameOnDisk (file), "Pad Two");
        EXPECT_EQ (stateOf (file).mode, before.mode);
    }
    else
    {
        // Any refusal leaves the name exactly as prepare left it, and describePresetWriteResult
        // has some text to show the user.
        EXPECT_EQ (stateOf (file), before);
        EXPECT_FALSE (quenlor::describePresetWriteResult (result).isEmpty());
    }

    // No temporary or backup file may remain beside the preset; once the file has been deleted,
    // the folder must be empty.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), file.exists() ? 1 : 0) << "no file left behind";
}

TEST_P (PresetFileWrites, UpdateWritesOnlyWhatMayBeWrittenAndSaysSo)
{
    const auto file = write ("pad.xml", "Pad");
    startProcessor();
    // Loading pad.xml makes it the current preset, so savePreset writes into that same file; ps1
    // is moved to 0.75 first.
    manager().loadPresetByPointer (entryOf ("pad.xml"));
    setValue ("ps1", 0.75f);
    GetParam().prepare (*this, file);
    const auto before = stateOf (file);

    const auto result = manager().savePreset ({ "Pad", "Anna", "Keys", "updated" });

    EXPECT_EQ (result, GetParam().expected);

    if (result == PresetWriteResult::written)
    {
        // The new ps1 value is read back as the string "0.75".
        EXPECT_EQ (valueOnDisk (file), "0.75");
        EXPECT_EQ (stateOf (file).mode, before.mode);
    }
    else
    {
        EXPECT_EQ (stateOf (file), before);
    }
}

INSTANTIATE_TEST_SUITE_P (Kinds, PresetFileWrites, writeCases, CaseName());

//==============================================================================
TEST_F (PresetFileSafety, WritesGoThroughALinkAndKeepIt)
{
    const auto target = writeShared ("shared.xml", "Pad");
    // stateOf reads the mode through the link, so 0664 is the target's mode.
    setMode (target, 0664);
    const auto linked = link ("pad.xml", target);
    startProcessor();

    // Both kinds of write go through the link: a bulk edit first, then a save after a rescan.
    ASSERT_EQ (manager().updatePresetMetadata (entryOf ("pad.xml"), { "", "Bells", "", "" }), PresetWriteResult::written);
    manager().rescanPresets();

    manager().loadPresetByPointer (entryOf ("pad.xml"));
    setValue ("ps1", 0.75f);
    ASSERT_EQ (manager().savePreset ({ "Pad", "Anna", "Bells", "updated" }), PresetWriteResult::written);

    // The name in the product folder is still a link to the same absolute path, and only the
    // target's content has changed.
    const auto state = stateOf (linked);
    EXPECT_TRUE (state.isLink);
    EXPECT_EQ (state.linkTarget, target.getFullPathName());
    EXPECT_EQ (state.mode, 0664u);
    EXPECT_EQ (valueOnDisk (target), "0.75") << "the shared file has the change";
    EXPECT_EQ (statesOf (shared).size(), 1u) << "no file left behind beside it";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

// The product folder is itself a link (to a folder of presets kept elsewhere), and a favourite
// in it links to "../shared/Pad.xml": ".." steps out of the folder the link really lies in.
TEST_F (PresetFileSafety, AFavouriteWithDotDotInALinkedFolderIsWrittenWhereItPoints)
{
    // The layout is real/presets/Fav.xml linking to real/shared/Pad.xml, with the product folder
    // replaced by a link to real/presets.
    const auto real = home.getHome().getChildFile ("real");
    const auto presets = real.getChildFile ("presets");
    presets.createDirectory();
    real.getChildFile ("shared").createDirectory();
    const auto target = writeTestPreset (real.getChildFile ("shared"), "Pad.xml", TestPreset ("Pad", "Keys", "Anna", "n").withValue ("ps1", "0.25"));
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (makeLink (folder, presets));
    // Seen from where the link really lies, ".." is real, so the target is real/shared/Pad.xml.
    // Read as text from the product folder's path, it would be that folder's parent/shared.
    ASSERT_EQ (symlink ("../shared/Pad.xml", presets.getChildFile ("Fav.xml").getFullPathName().toRawUTF8()), 0);
    startProcessor();

    ASSERT_EQ (manager().updatePresetMetadata (entryOf ("Fav.xml"), { "", "Bells", "", "" }), PresetWriteResult::written);
    manager().rescanPresets();
    manager().loadPresetByPointer (entryOf ("Fav.xml"));
    setValue ("ps1", 0.75f);
    ASSERT_EQ (manager().savePreset ({ "Pad", "Anna", "Bells", "updated" }), PresetWriteResult::written);

    EXPECT_EQ (valueOnDisk (target), "0.75");
    EXPECT_EQ (stateOf (presets.getChildFile ("Fav.xml")).linkTarget, "../shared/Pad.xml");
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("shared").exists()) << "nothing where the path's text points";
}

TEST_F (PresetFileSafety, BulkEditRefusesAFileChangedSinceTheScan)
{
    const auto file = write ("pad.xml", "Pad", "0.25");
    startProcessor();

    // Another instance saves a new sound and new notes into the same file.
    writeTestPreset (folder, "pad.xml", TestPreset ("Pad", "Keys", "Anna", "newer notes").withValue ("ps1", "0.9"));
    const auto theirs = stateOf (file);

    EXPECT_EQ (manager().updatePresetMetadata (entryOf ("pad.xml"), { "Pad Renamed", "", "", "" }),
               PresetWriteResult::changedOnDisk);
    // The refused edit leaves the other instance's file exactly as that instance left it.
    EXPECT_EQ (stateOf (file), theirs);

    // Listed again, the file is the other instance's and the edit goes through.
    manager().rescanPresets();
    // After the rescan, the record matches the file again and the edit is allowed.
    ASSERT_EQ (manager().updatePresetMetadata (entryOf ("pad.xml"), { "Pad Renamed", "", "", "" }), PresetWriteResult::written);
    EXPECT_EQ (valueOnDisk (file), "0.9");
    // The name comes from the edit; the author, type and notes come from the other instance.
    EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (file)), (quenlor::PresetMetadata { "Pad Renamed", "Anna", "Keys", "newer notes" }));
}

TEST_F (PresetFileSafety, AFileAboveTheBoundIsListedButNeitherLoadedNorWritten)
{
    write ("a.xml", "Huge");
    // 50u << 20 gives 52,428,800 characters of notes.
    const auto huge = writePresetWithLongNotes (folder.getChildFile ("b.xml"), "Huge", 50u << 20);
    const auto before = stateOf (huge);

    startProcessor();

    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Huge|Huge (2)")) << "listed, numbered in the list only";
    auto* entry = entryOf ("b.xml");
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->kind, quenlor::PresetFileKind::tooLarge);
    // The metadata is still read: writePresetWithLongNotes writes TYPE "Long" into the PROGRAM
    // element.
    EXPECT_EQ (entry->metadata.type, "Long");

    const quenlor::Preset* refused = nullptr;
    // Receives the entry whose load was refused.
    manager().onPresetNotLoaded = [&refused] (const quenlor::Preset* p) { refused = p; };
    manager().loadPresetByPointer (entry);
    EXPECT_EQ (refused, entry);
    EXPECT_EQ (manager().getCurrent().preset, nullptr) << "not loaded";
    // value() returns the plain, unnormalised value, so the default is converted out of 0..1
    // before comparing. ps1 must still be at its default.
    EXPECT_NEAR (value ("ps1"), parameters().getParameter ("ps1")->convertFrom0to1 (parameters().getParameter ("ps1")->getDefaultValue()), 1.0e-6f);

    EXPECT_EQ (manager().updatePresetMetadata (entry, { "Small", "", "", "" }), PresetWriteResult::tooLarge);
    manager().rescanPresets();
    EXPECT_EQ (stateOf (huge), before);
}

TEST_F (PresetFileSafety, AFileJustWithinTheBoundLoads)
{
    // The XML around the notes is well under 1024 bytes, so the whole file stays below
    // maxPresetFileBytes.
    writePresetWithLongNotes (folder.getChildFile ("big.xml"), "Big", (size_t) quenlor::maxPresetFileBytes - 1024);
    startProcessor();

    auto* entry = entryOf ("big.xml");
    ASSERT_NE (entry, nullptr);
    manager().loadPresetByPointer (entry);
    EXPECT_EQ (manager().getCurrent().preset, entry);
    // 0.7 is the ps1 value that writePresetWithLongNotes writes.
    EXPECT_NEAR (value ("ps1"), 0.7f, 1.0e-6f);
}

// A preset that the save would take past the bound could never be loaded again: the old file
// stays, no new one is made, and the user is told why.
TEST_F (PresetFileSafety, ASaveThatWouldPassTheBoundWritesNothing)
{
    writePresetWithLongNotes (folder.getChildFile ("big.xml"), "Big", (size_t) quenlor::maxPresetFileBytes - 1024);
    startProcessor();
    manager().loadPresetByPointer (entryOf ("big.xml"));
    setValue ("ps1", 0.25f);
    // Puts the pending 0.25 into the tree, so the writes below would carry the parameter change.
    flushToTree();

    const auto before = statesOf (folder);
    // Four hundred copies of "more " add 2000 bytes, more than the 1024-byte margin. Any of the
    // three writes would therefore take the file past the bound.
    const auto notes = manager().getCurrent().metadata.notes + juce::String::repeatedString ("more ", 400);

    EXPECT_EQ (manager().savePreset ({ "Big", "Anna", "Long", notes }), PresetWriteResult::tooLarge);
    EXPECT_EQ (manager().savePresetAs ({ "Bigger", "Anna", "Long", notes }, "Bigger"), PresetWriteResult::tooLarge);
    EXPECT_EQ (manager().updatePresetMetadata (entryOf ("big.xml"), { "", "", "", notes }), PresetWriteResult::tooLarge);
    // The folder is unchanged: big.xml keeps its bytes and no Bigger.xml has been made.
    EXPECT_EQ (statesOf (folder), before);
    EXPECT_FALSE (quenlor::describePresetWriteResult (PresetWriteResult::tooLarge).isEmpty());
}

} // namespace
} // namespace nemora::test
