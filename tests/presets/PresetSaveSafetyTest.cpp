// How "update", "save new" and bulk edits write the user's files: whole or not at all (a write
// past a file-size limit is refused before it starts), never over a file changed since it was read (another
// instance's save), never over a file another instance just created, and without parting hard
// links or taking the file from its owner. After each, every file is checked byte for byte with
// its size, mode, owner, kind and link count, and no temporary file stays behind.

#include "PresetFileStates.h"
#include "common/PresetListWait.h"
#include "PresetFixture.h"

#include "common/CaseName.h"
#include "common/GuardedChild.h"
#include "platform/FileWriting.h"

#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>

#include <sys/file.h>
#include <sys/resource.h>
#include <fcntl.h>

namespace nemora::test
{
namespace
{
using quenlor::PresetWriteResult;

// Adds to the preset fixture a second folder for hard links and helpers shared by every save test:
// `write` makes a preset, `entryOf` finds its listed entry, `valueOnDisk` reads back the sound,
// and `hiddenNames` finds leftover temporary files.
class PresetSaveSafety : public PresetFixture
{
public:
    /** A second name of the preset outside the product folder, as a hard link. */
    juce::File elsewhere = home.getHome().getChildFile ("elsewhere");

    // The folder must exist before any test calls link() into it; a link into a missing folder
    // fails and the hard-link cases would stop at their ASSERT.
    void SetUp() override { elsewhere.createDirectory(); }

    // Every test preset has type Keys, author Anna and ps1 at "0.25" unless told otherwise.
    // `anotherProgramWrites` relies on that exact text "0.25" to make its same-length edit.
    juce::File write (const juce::String& fileName, const juce::String& name, const juce::String& value = "0.25",
                      const juce::String& notes = "n")
    {
        return writeTestPreset (folder, fileName, TestPreset (name, "Keys", "Anna", notes).withValue ("ps1", value));
    }

    // A linear search of the manager's current list by file name alone. It returns nullptr when
    // the name is not listed, so a rescan can change what it finds.
    quenlor::Preset* entryOf (const juce::String& fileName)
    {
        for (const auto& entry : manager().getPresets())
            if (entry->file.getFileName() == fileName)
                return entry.get();

        return nullptr;
    }

    static juce::String valueOnDisk (const juce::File& file)
    {
        const auto xml = juce::parseXML (file);
        const auto* param = xml != nullptr ? xml->getChildByAttribute ("id", "ps1") : nullptr;
        return param != nullptr ? param->getStringAttribute ("value") : juce::String ("<none>");
    }

    // Lists only files, not folders, directly in `where` whose names start with a dot. Write
    // temporaries have that form (".Race.xml.0badf00d.nemora-new"), so an empty result means no
    // save left one behind.
    static juce::StringArray hiddenNames (const juce::File& where)
    {
        juce::StringArray names;

        for (const auto& file : where.findChildFiles (juce::File::findFiles, false, ".*"))
            names.add (file.getFileName());

        return names;
    }

    // The load comes first so that the manager's current preset is this file; changing ps1 before
    // the load would be undone by it. The changed value is what the next save writes.
    void loadAndChange (const juce::String& fileName, float newValue)
    {
        manager().loadPresetByPointer (entryOf (fileName));
        setValue ("ps1", newValue);
    }
};

//==============================================================================
TEST_F (PresetSaveSafety, UpdateKeepsHardLinksTogether)
{
    const auto file = write ("pad.xml", "Pad");
    const auto otherName = elsewhere.getChildFile ("pad.xml");
    // The second name raises the link count to 2. A save that wrote a new file and renamed it over
    // pad.xml would leave this name holding the old bytes.
    ASSERT_EQ (link (file.getFullPathName().toRawUTF8(), otherName.getFullPathName().toRawUTF8()), 0);
    // A mode other than the default, so a save that made a fresh file would show up as a changed
    // mode.
    setMode (file, 0640);
    const auto before = stateOf (file);
    startProcessor();

    loadAndChange ("pad.xml", 0.75f);
    ASSERT_EQ (manager().savePreset ({ "Pad", "Anna", "Keys", "updated" }), PresetWriteResult::written);

    const auto after = stateOf (file);
    // An unchanged inode shows the bytes went into the existing file rather than into a
    // replacement.
    EXPECT_EQ (after.inode, before.inode) << "the same file, written in place";
    EXPECT_EQ (after.links, 2u);
    EXPECT_EQ (after.mode, 0640u);
    EXPECT_EQ (after.kind, (unsigned) S_IFREG);
    EXPECT_EQ (valueOnDisk (file), "0.75");
    // stateOf covers size, mode, owner, kind, inode and link count, so equality means both names
    // see one and the same file.
    EXPECT_EQ (stateOf (otherName), after) << "the other name has the new sound too";
    EXPECT_TRUE (hiddenNames (folder).isEmpty()) << hiddenNames (folder).joinIntoString (", ");
}

TEST_F (PresetSaveSafety, UpdateAndBulkEditKeepTheOwnerAndGroup)
{
    // chown to another user's ids needs root, so the test is skipped rather than failed elsewhere.
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";

    const auto file = write ("pad.xml", "Pad");
    // The ids 12345/12346 differ from the root user running the test. A file made afresh by the
    // save would belong to root, which the checks below would catch.
    ASSERT_EQ (chown (file.getFullPathName().toRawUTF8(), 12345, 12346), 0);
    setMode (file, 0664);
    startProcessor();

    loadAndChange ("pad.xml", 0.75f);
    ASSERT_EQ (manager().savePreset ({ "Pad", "Anna", "Keys", "updated" }), PresetWriteResult::written);
    // The rescan makes the bulk edit start from an entry read after the save, so it is not refused
    // as changed on disk.
    manager().rescanPresets();
    ASSERT_EQ (manager().updatePresetMetadata (entryOf ("pad.xml"), { "", "Bells", "", "" }), PresetWriteResult::written);

    const auto after = stateOf (file);
    EXPECT_EQ (after.uid, 12345u);
    EXPECT_EQ (after.gid, 12346u);
    EXPECT_EQ (after.mode, 0664u);
    // No hard link exists here, so a count of 1 also shows the save left no extra name to the
    // inode.
    EXPECT_EQ (after.links, 1u);
    EXPECT_EQ (valueOnDisk (file), "0.75");
    EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (file)).type, "Bells");
    EXPECT_TRUE (hiddenNames (folder).isEmpty()) << hiddenNames (folder).joinIntoString (", ");
}

TEST_F (PresetSaveSafety, UpdateRefusesAFileChangedSinceItWasLoaded)
{
    const auto file = write ("formant.xml", "Formant Bass");
    startProcessor();
    loadAndChange ("formant.xml", 0.75f);

    // Another instance, started on the same folder, bulk-edits the author and saves.
    {
        // A second processor in the same process reads the same temporary home, just as a second
        // plugin instance would.
        RarorAvezaAudioProcessor other;
        auto& otherManager = other.presetManager;
        ASSERT_TRUE (waitForPresetList (otherManager));
        quenlor::Preset* entry = nullptr;

        for (const auto& e : otherManager.getPresets())
            if (e->file == file)
                entry = e.get();

        ASSERT_NE (entry, nullptr);
        // The other instance rewrites the file with author "Bo", so this manager's loaded copy is
        // now stale.
        ASSERT_EQ (otherManager.updatePresetMetadata (entry, { "", "", "Bo", "" }), PresetWriteResult::written);
    }

    // The state after the other save is what the refused update must leave untouched, byte for
    // byte.
    const auto theirs = stateOf (file);
    const auto result = manager().savePreset ({ "Formant Bass", "Anna", "Keys", "n" });

    EXPECT_EQ (result, PresetWriteResult::changedOnDisk);
    EXPECT_TRUE (quenlor::describePresetWriteResult (result).contains ("changed on disk since it was loaded"));
    EXPECT_EQ (stateOf (file), theirs) << "the other instance's save stays";
    EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (file)).author, "Bo");
}

//==============================================================================
TEST_F (PresetSaveSafety, TwoInstancesSavingNewAlikeEachGetAFileOfTheirOwn)
{
    startProcessor();
    RarorAvezaAudioProcessor other;

    // Both look for a free name and write at the same moments, again and again.
    constexpr int savesEach = 40;
    // Each save sets ps1 to base + 0.001·i before writing. This side writes 0.1 to 0.139 and the
    // other 0.5 to 0.539, so every file's value names the one save that made it.
    const auto saveMany = [] (RarorAvezaAudioProcessor& p, float base, std::vector<PresetWriteResult>& results)
    {
        for (int i = 0; i < savesEach; ++i)
        {
            auto* parameter = p.parameters.getParameter ("ps1");
            // setValueNotifyingHost takes a normalised value, so the plain value is converted
            // through the parameter's range first.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (base + 0.001f * (float) i));
            // Every save asks for the same name "Race", so each one must find a free name while
            // the other thread may be taking the same one.
            results.push_back (p.presetManager.savePresetAs ({ "Race", "Anna", "Lead", "" }, "Race"));
        }
    };

    std::vector<PresetWriteResult> mine, theirs;
    // The other instance saves on a second thread while the main thread saves through the
    // fixture's processor, so the searches for a free name overlap.
    std::thread second ([&] { saveMany (other, 0.5f, theirs); });
    saveMany (*processor, 0.1f, mine);
    second.join();

    juce::StringArray values;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        values.add (valueOnDisk (file));

    const auto written = std::count (mine.begin(), mine.end(), PresetWriteResult::written)
                       + std::count (theirs.begin(), theirs.end(), PresetWriteResult::written);

    juce::StringArray refusals;

    for (const auto& results : { mine, theirs })
        for (const auto result : results)
            if (result != PresetWriteResult::written)
                refusals.add (quenlor::describePresetWriteResult (result));

    EXPECT_EQ (written, 2 * savesEach) << "each save finds a name of its own: " << refusals.joinIntoString ("; ");
    // 80 written saves but fewer .xml files would mean one save's file took another's name.
    EXPECT_EQ (values.size(), 2 * savesEach) << "and no file took another's place";

    values.removeDuplicates (false);
    // Dropping duplicates leaves 80 only if no value appears twice, that is, if no save's sound
    // was written over another's.
    EXPECT_EQ (values.size(), 2 * savesEach) << "every saved sound is on disk once";
    EXPECT_TRUE (hiddenNames (folder).isEmpty()) << hiddenNames (folder).joinIntoString (", ");

    manager().rescanPresets();
    // The list is counted after a rescan, so a temporary file still on disk would show as an extra
    // entry.
    EXPECT_EQ (manager().getPresets().size(), (size_t) (2 * savesEach)) << "no temporary file is listed";
}

TEST_F (PresetSaveSafety, ANewFileNeverReplacesANameThatIsTaken)
{
    const auto taken = write ("Race.xml", "Race");
    const auto dangling = folder.getChildFile ("Gone.xml");
    // A link to a target that does not exist. A create that followed it would make nowhere.xml,
    // which the statesOf comparison would reveal.
    ASSERT_EQ (symlink ("nowhere.xml", dangling.getFullPathName().toRawUTF8()), 0);
    const auto before = statesOf (folder);
    const juce::MemoryBlock bytes ("new", 3);

    // nameTaken for both a real file and a dangling link: the link itself holds the name.
    EXPECT_EQ (quenlor::platform::createFileExclusively (taken, bytes), quenlor::platform::FileWriteStatus::nameTaken);
    EXPECT_EQ (quenlor::platform::createFileExclusively (dangling, bytes), quenlor::platform::FileWriteStatus::nameTaken);
    EXPECT_EQ (statesOf (folder), before);
}

//==============================================================================
TEST_F (PresetSaveSafety, TemporaryFilesAreHiddenUnlistedAndLeftOnesAreRemovedAtTheNextStart)
{
    write ("pad.xml", "Pad");

    // A write that died left its temporary file; another program is in the middle of one.
    const auto leftOver = folder.getChildFile (".Race.xml.0badf00d.nemora-new");
    // Both names follow the hidden temporary pattern and hold valid presets, so only their names
    // keep them out of the list.
    const auto live = folder.getChildFile (".Lead.xml.12345678.nemora-new");
    write (leftOver.getFileName(), "Race");
    write (live.getFileName(), "Lead");
    // An open descriptor is needed to hold the lock; it is closed only after the save below.
    const int liveFd = open (live.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (liveFd, 0);
    // The exclusive lock marks this temporary as being written. LOCK_NB makes the test fail rather
    // than wait if the lock cannot be had at once.
    ASSERT_EQ (flock (liveFd, LOCK_EX | LOCK_NB), 0);

    startProcessor();
    // Neither temporary is listed. Start-up removes the unlocked one and keeps the locked one.
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Pad"));
    EXPECT_FALSE (leftOver.exists()) << "the one nobody writes goes";
    EXPECT_TRUE (live.exists()) << "the one being written stays";

    // Save new to "Race" works, although a temporary with that stem was there at start.
    ASSERT_EQ (manager().savePresetAs ({ "Race", "Anna", "Lead", "" }, "Race"), PresetWriteResult::written);

    EXPECT_TRUE (live.exists()) << "a save leaves it too";
    EXPECT_TRUE (quenlor::platform::isWriteTemporaryName (leftOver.getFileName()));
    EXPECT_FALSE (quenlor::platform::isWriteTemporaryName ("Race.xml"));
    // The lock goes with the descriptor, yet the rescan below still lists only real presets.
    close (liveFd);

    manager().rescanPresets();
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Pad|Race"));
}

//==============================================================================
/** What comes in the gap of a save: between its check that the file is unchanged and the
    move over it (or its first byte written in place). */
struct GapCase
{
    const char* name;
    // Only a hard-linked file is written in place, so this field chooses which write path meets
    // the gap.
    bool hardLinked;                         // written in place rather than replaced
    // The test compares these exact strings to decide what runs in the gap.
    const char* inTheGap;                    // "another instance saves", "another program rewrites it" or "... replaces it"
    // The result this instance's save must report.
    PresetWriteResult mine;
};

void PrintTo (const GapCase& c, std::ostream* os) { *os << c.name; }

class SaveGap : public PresetSaveSafety, public ::testing::WithParamInterface<GapCase>
{
protected:
    /** Runs `action` once, in the gap of the next save. */
    struct GapHook
    {
        // The installed hook empties its action with std::exchange and removes itself before
        // running it. The action may itself save (another instance), and must not fire the hook a
        // second time.
        explicit GapHook (std::function<void()> action)
        {
            quenlor::platform::setReplaceGapHookForTests ([once = std::move (action)]() mutable
            {
                auto run = std::exchange (once, nullptr);
                quenlor::platform::setReplaceGapHookForTests (nullptr);

                if (run)
                    run();
            });
        }

        // Removes the hook even if no save reached the gap, so it cannot fire in a later test.
        ~GapHook() { quenlor::platform::setReplaceGapHookForTests (nullptr); }
    };

    /** Another program's save that takes no lock: in place, the same size, and the modification
        time put back, so that only the bytes tell; or a new file moved over it. */
    static void anotherProgramWrites (const juce::File& file, bool inPlace)
    {
        // "0.25" and "0.35" have the same length, so the edited text has the old file's size.
        auto text = file.loadFileAsString().replace ("\"0.25\"", "\"0.35\"");

        if (! inPlace)
        {
            // A whole new file moved over the name, so the inode changes.
            file.replaceWithText (text);
            return;
        }

        struct stat before {};
        ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &before), 0);
        const auto fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY);
        ASSERT_GE (fd, 0);
        // Writes all bytes from offset 0; the length is unchanged, so no truncation is needed.
        ASSERT_EQ (pwrite (fd, text.toRawUTF8(), text.getNumBytesAsUTF8(), 0), (ssize_t) text.getNumBytesAsUTF8());
        // The old access and modification times are put back, so size and time agree with the old
        // file and only the bytes differ.
        const timespec times[2] = { before.st_atim, before.st_mtim };
        futimens (fd, times);
        close (fd);
    }
};

TEST_P (SaveGap, LetsOneWriterThroughAndTellsTheOtherWhy)
{
    const auto& c = GetParam();
    const auto file = write ("pad.xml", "Pad", "0.25");

    if (c.hardLinked)
    {
        // With a second name the save takes the in-place path.
        ASSERT_EQ (link (file.getFullPathName().toRawUTF8(), elsewhere.getChildFile ("pad.xml").getFullPathName().toRawUTF8()), 0);
    }

    startProcessor();
    RarorAvezaAudioProcessor other;
    ASSERT_TRUE (waitForPresetList (other.presetManager));
    quenlor::Preset* otherEntry = nullptr;

    for (const auto& entry : other.presetManager.getPresets())
        if (entry->file == file)
            otherEntry = entry.get();

    ASSERT_NE (otherEntry, nullptr);
    // The other instance loads the same file and sets ps1 to 0.5, so its save would change the
    // bytes too.
    other.presetManager.loadPresetByPointer (otherEntry);
    other.parameters.getParameter ("ps1")->setValueNotifyingHost (other.parameters.getParameter ("ps1")->convertTo0to1 (0.5f));
    loadAndChange ("pad.xml", 0.75f);

    const juce::String inTheGap (c.inTheGap);
    std::optional<PresetWriteResult> theirs;
    // With another instance in the gap, this save goes through and 0.75 is expected. Otherwise the
    // other program's 0.35 stays and this save is refused.
    juce::String theirValue = "0.75";

    const GapHook hook ([&]
    {
        if (inTheGap == "another instance saves")
            theirs = other.presetManager.savePreset ({ "Pad", "Bo", "Keys", "theirs" });
        else
            anotherProgramWrites (file, inTheGap == "another program rewrites it");
    });

    EXPECT_EQ (manager().savePreset ({ "Pad", "Anna", "Keys", "mine" }), c.mine);

    if (theirs.has_value())
    {
        // The instance that arrived in the gap is the one turned away, with "busy".
        EXPECT_EQ (*theirs, PresetWriteResult::busy);
        EXPECT_EQ (quenlor::describePresetWriteResult (*theirs), "another program is saving this preset");
    }
    else
    {
        theirValue = "0.35";
    }

    // Exactly one writer's bytes are on disk: 0.75 from this save, or 0.35 from the other program.
    EXPECT_EQ (valueOnDisk (file), theirs.has_value() ? "0.75" : theirValue) << "the one save that went through";
    // The link count shows the in-place write did not part the two names.
    EXPECT_EQ (stateOf (file).links, c.hardLinked ? 2u : 1u);
    EXPECT_TRUE (hiddenNames (folder).isEmpty()) << hiddenNames (folder).joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (
    Saves, SaveGap,
    ::testing::Values (
        GapCase { "another_instance_saves_while_a_file_is_replaced", false, "another instance saves", PresetWriteResult::written },
        GapCase { "another_instance_saves_while_a_file_is_written_in_place", true, "another instance saves", PresetWriteResult::written },
        GapCase { "another_program_rewrites_a_file_about_to_be_replaced", false, "another program rewrites it",
                  PresetWriteResult::changedOnDisk },
        GapCase { "another_program_replaces_a_file_about_to_be_replaced", false, "another program replaces it",
                  PresetWriteResult::changedOnDisk },
        GapCase { "another_program_rewrites_a_file_about_to_be_written_in_place", true, "another program rewrites it",
                  PresetWriteResult::changedOnDisk }),
    CaseName());

//==============================================================================
/** Something that holds a name, whatever it is. */
struct HolderCase
{
    const char* name;
    // Makes something at the given path that occupies the name "Lost.xml".
    void (*hold) (const juce::File& file);
};

void PrintTo (const HolderCase& c, std::ostream* os) { *os << c.name; }

class NameHolders : public PresetSaveSafety, public ::testing::WithParamInterface<HolderCase> {};

TEST_P (NameHolders, MakeSaveNewOfferAndTakeTheNextNumber)
{
    const auto held = folder.getChildFile ("Lost.xml");
    // The holder is made before start-up, so the scan meets it.
    GetParam().hold (held);
    startProcessor();
    const auto before = statesOf (folder);

    // The form offers "Lost(2).xml" because "Lost.xml" is held, whatever holds it.
    EXPECT_EQ (quenlor::getNewPresetFile (folder, "Lost"), folder.getChildFile ("Lost(2).xml")) << "what the form offers";
    ASSERT_EQ (manager().savePresetAs ({ "Lost", "Anna", "Keys", "" }, "Lost"), PresetWriteResult::written);

    EXPECT_TRUE (folder.getChildFile ("Lost(2).xml").existsAsFile());

    // Every file present before the save, holder included, is unchanged; the save only added
    // Lost(2).xml.
    for (const auto& [name, state] : before)
        EXPECT_EQ (stateOf (folder.getChildFile (name)), state) << name;
}

INSTANTIATE_TEST_SUITE_P (
    Holders, NameHolders,
    ::testing::Values (
        HolderCase { "a_link_that_leads_nowhere", [] (const juce::File& f) { makeLink (f, juce::File ("/media/usb-stick/Lost.xml")); } },
        HolderCase { "a_pipe", [] (const juce::File& f) { mkfifo (f.getFullPathName().toRawUTF8(), 0644); } },
        HolderCase { "a_folder", [] (const juce::File& f) { f.createDirectory(); } },
        HolderCase { "a_preset", [] (const juce::File& f) { writeTestPreset (f.getParentDirectory(), f.getFileName(), TestPreset ("Lost")); } }),
    CaseName());

//==============================================================================
TEST_F (PresetSaveSafety, AFolderThatIsGoneIsNamedAsTheReason)
{
    write ("pad.xml", "Pad");
    startProcessor();
    const auto moved = home.getHome().getChildFile ("moved");

    // The folder is renamed while the list still shows its presets; a failed save reads the
    // folder again, so it comes back before the next.
    loadAndChange ("pad.xml", 0.75f);
    // The folder is moved while the manager still lists pad.xml from it.
    ASSERT_TRUE (folder.moveFileTo (moved));
    EXPECT_EQ (manager().savePreset ({ "Pad", "Anna", "Keys", "n" }), PresetWriteResult::folderGone);

    // Moving it back and rescanning gives a fresh entry, so the bulk edit below fails only because
    // the folder is gone again.
    ASSERT_TRUE (moved.moveFileTo (folder));
    manager().rescanPresets();
    auto* entry = entryOf ("pad.xml");
    ASSERT_TRUE (folder.moveFileTo (moved));
    EXPECT_EQ (manager().updatePresetMetadata (entry, { "", "Bells", "", "" }), PresetWriteResult::folderGone);

    // Save new also reports the missing folder rather than creating one.
    EXPECT_EQ (manager().savePresetAs ({ "New", "Anna", "Keys", "" }, "New"), PresetWriteResult::folderGone);
    EXPECT_EQ (quenlor::describePresetWriteResult (PresetWriteResult::folderGone), "the folder that holds this preset is gone");
    // No write made a new folder at the old path.
    EXPECT_FALSE (folder.exists()) << "nothing made in its place";
}

//==============================================================================
/** A write made under a file-size limit that the new bytes (or, written in place, the copy of
    the old ones) would pass. */
struct SizeLimitCase
{
    const char* name;
    const char* operation;    // "update", "bulk edit" or "save new"
    bool hardLinked;          // written in place rather than replaced
    // Negative values put the limit below the old file's size.
    long long spareBytes;     // the limit lies this far above the old file's size
};

void PrintTo (const SizeLimitCase& c, std::ostream* os) { *os << c.name; }

class WriteUnderASizeLimit : public PresetSaveSafety, public ::testing::WithParamInterface<SizeLimitCase> {};

TEST_P (WriteUnderASizeLimit, IsRefusedBeforeAnyByteAndSaysWhy)
{
    const auto& c = GetParam();
    // Notes "short" keep the old file small, so the 2400 bytes of long notes below make the new
    // bytes larger.
    const auto file = write ("pad.xml", "Pad", "0.25", "short");
    write ("other.xml", "Other");

    if (c.hardLinked)
    {
        ASSERT_EQ (link (file.getFullPathName().toRawUTF8(), elsewhere.getChildFile ("pad.xml").getFullPathName().toRawUTF8()), 0);
    }

    startProcessor();
    loadAndChange ("pad.xml", 0.75f);
    const auto before = statesOf (folder);
    // For example, a 400-byte file with spareBytes 100 gives a 500-byte limit, which the long
    // notes pass. With -100 the limit is 300, below even a copy of the old bytes.
    const auto limit = (rlim_t) (file.getSize() + c.spareBytes);

    // The new bytes are longer than the old: long notes.
    const juce::String longNotes = juce::String::repeatedString ("notes ", 400);
    // Runs in a guarded child, so the limit and a possible SIGXFSZ apply to the child alone. A
    // write that passed the limit would end it, and outcome.exited would be false.
    const auto outcome = runGuarded ([&]
    {
        // SIGXFSZ as a program starts with it: the first byte past the limit would end it.
        std::signal (SIGXFSZ, SIG_DFL);
        const rlimit size { limit, limit };
        // Soft and hard limits are the same, so the write cannot raise the soft one.
        setrlimit (RLIMIT_FSIZE, &size);

        const juce::String operation (c.operation);
        PresetWriteResult result = PresetWriteResult::written;

        if (operation == "update")
            result = manager().savePreset ({ "Pad", "Anna", "Keys", longNotes });
        else if (operation == "bulk edit")
            result = manager().updatePresetMetadata (entryOf ("pad.xml"), { "", "", "", longNotes });
        else
            result = manager().savePresetAs ({ "Pad", "Anna", "Keys", longNotes }, "Pad");

        // The result goes back as the child's exit code and is compared with sizeLimit below.
        return (int) result;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, (int) PresetWriteResult::sizeLimit) << "the user is told why";
    EXPECT_TRUE (quenlor::describePresetWriteResult (PresetWriteResult::sizeLimit).contains ("file-size limit"));
    // Refused before any byte: no file in the folder changed and no temporary remains.
    EXPECT_EQ (statesOf (folder), before);
    EXPECT_EQ (valueOnDisk (file), "0.25");
}

INSTANTIATE_TEST_SUITE_P (
    Writes, WriteUnderASizeLimit,
    ::testing::Values (SizeLimitCase { "update_of_a_plain_file", "update", false, 100 },
                       SizeLimitCase { "update_of_a_hard_linked_file_whose_old_bytes_pass_the_limit", "update", true, -100 },
                       SizeLimitCase { "update_of_a_hard_linked_file", "update", true, 100 },
                       SizeLimitCase { "bulk_edit", "bulk edit", false, 100 },
                       SizeLimitCase { "save_new", "save new", false, 100 }),
    CaseName());
} // namespace
} // namespace nemora::test
