// How "update", "save new" and bulk edits write the user's files: whole or not at all (a write
// cut short by a file-size limit), never over a file changed since it was read (another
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
#include <ostream>
#include <thread>

#include <sys/file.h>
#include <sys/resource.h>
#include <fcntl.h>

namespace nemora::test
{
namespace
{
using quenlor::PresetWriteResult;

class PresetSaveSafety : public PresetFixture
{
public:
    /** A second name of the preset outside the product folder, as a hard link. */
    juce::File elsewhere = home.getHome().getChildFile ("elsewhere");

    void SetUp() override { elsewhere.createDirectory(); }

    juce::File write (const juce::String& fileName, const juce::String& name, const juce::String& value = "0.25",
                      const juce::String& notes = "n")
    {
        return writeTestPreset (folder, fileName, TestPreset (name, "Keys", "Anna", notes).withValue ("ps1", value));
    }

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

    static juce::StringArray hiddenNames (const juce::File& where)
    {
        juce::StringArray names;

        for (const auto& file : where.findChildFiles (juce::File::findFiles, false, ".*"))
            names.add (file.getFileName());

        return names;
    }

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
    ASSERT_EQ (link (file.getFullPathName().toRawUTF8(), otherName.getFullPathName().toRawUTF8()), 0);
    setMode (file, 0640);
    const auto before = stateOf (file);
    startProcessor();

    loadAndChange ("pad.xml", 0.75f);
    ASSERT_EQ (manager().savePreset ({ "Pad", "Anna", "Keys", "updated" }), PresetWriteResult::written);

    const auto after = stateOf (file);
    EXPECT_EQ (after.inode, before.inode) << "the same file, written in place";
    EXPECT_EQ (after.links, 2u);
    EXPECT_EQ (after.mode, 0640u);
    EXPECT_EQ (after.kind, (unsigned) S_IFREG);
    EXPECT_EQ (valueOnDisk (file), "0.75");
    EXPECT_EQ (stateOf (otherName), after) << "the other name has the new sound too";
    EXPECT_TRUE (hiddenNames (folder).isEmpty()) << hiddenNames (folder).joinIntoString (", ");
}

TEST_F (PresetSaveSafety, UpdateAndBulkEditKeepTheOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";

    const auto file = write ("pad.xml", "Pad");
    ASSERT_EQ (chown (file.getFullPathName().toRawUTF8(), 12345, 12346), 0);
    setMode (file, 0664);
    startProcessor();

    loadAndChange ("pad.xml", 0.75f);
    ASSERT_EQ (manager().savePreset ({ "Pad", "Anna", "Keys", "updated" }), PresetWriteResult::written);
    manager().rescanPresets();
    ASSERT_EQ (manager().updatePresetMetadata (entryOf ("pad.xml"), { "", "Bells", "", "" }), PresetWriteResult::written);

    const auto after = stateOf (file);
    EXPECT_EQ (after.uid, 12345u);
    EXPECT_EQ (after.gid, 12346u);
    EXPECT_EQ (after.mode, 0664u);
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
        RarorAvezaAudioProcessor other;
        auto& otherManager = other.presetManager;
        ASSERT_TRUE (waitForPresetList (otherManager));
        quenlor::Preset* entry = nullptr;

        for (const auto& e : otherManager.getPresets())
            if (e->file == file)
                entry = e.get();

        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (otherManager.updatePresetMetadata (entry, { "", "", "Bo", "" }), PresetWriteResult::written);
    }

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
    const auto saveMany = [] (RarorAvezaAudioProcessor& p, float base, std::vector<PresetWriteResult>& results)
    {
        for (int i = 0; i < savesEach; ++i)
        {
            auto* parameter = p.parameters.getParameter ("ps1");
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (base + 0.001f * (float) i));
            results.push_back (p.presetManager.savePresetAs ({ "Race", "Anna", "Lead", "" }, "Race"));
        }
    };

    std::vector<PresetWriteResult> mine, theirs;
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
    EXPECT_EQ (values.size(), 2 * savesEach) << "and no file took another's place";

    values.removeDuplicates (false);
    EXPECT_EQ (values.size(), 2 * savesEach) << "every saved sound is on disk once";
    EXPECT_TRUE (hiddenNames (folder).isEmpty()) << hiddenNames (folder).joinIntoString (", ");

    manager().rescanPresets();
    EXPECT_EQ (manager().getPresets().size(), (size_t) (2 * savesEach)) << "no temporary file is listed";
}

TEST_F (PresetSaveSafety, ANewFileNeverReplacesANameThatIsTaken)
{
    const auto taken = write ("Race.xml", "Race");
    const auto dangling = folder.getChildFile ("Gone.xml");
    ASSERT_EQ (symlink ("nowhere.xml", dangling.getFullPathName().toRawUTF8()), 0);
    const auto before = statesOf (folder);
    const juce::MemoryBlock bytes ("new", 3);

    EXPECT_EQ (quenlor::platform::createFileExclusively (taken, bytes), quenlor::platform::FileWriteStatus::nameTaken);
    EXPECT_EQ (quenlor::platform::createFileExclusively (dangling, bytes), quenlor::platform::FileWriteStatus::nameTaken);
    EXPECT_EQ (statesOf (folder), before);
}

//==============================================================================
TEST_F (PresetSaveSafety, TemporaryFilesAreHiddenUnlistedAndLeftOnesAreRemovedByTheNextSave)
{
    write ("pad.xml", "Pad");

    // A write that died left its temporary file; another program is in the middle of one.
    const auto leftOver = folder.getChildFile (".Race.xml.0badf00d.nemora-new");
    const auto live = folder.getChildFile (".Lead.xml.12345678.nemora-new");
    write (leftOver.getFileName(), "Race");
    write (live.getFileName(), "Lead");
    const int liveFd = open (live.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (liveFd, 0);
    ASSERT_EQ (flock (liveFd, LOCK_EX | LOCK_NB), 0);

    startProcessor();
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Pad"));

    ASSERT_EQ (manager().savePresetAs ({ "Race", "Anna", "Lead", "" }, "Race"), PresetWriteResult::written);

    EXPECT_FALSE (leftOver.exists()) << "the one nobody writes goes";
    EXPECT_TRUE (live.exists()) << "the one being written stays";
    EXPECT_TRUE (quenlor::platform::isWriteTemporaryName (leftOver.getFileName()));
    EXPECT_FALSE (quenlor::platform::isWriteTemporaryName ("Race.xml"));
    close (liveFd);

    manager().rescanPresets();
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Pad|Race"));
}

//==============================================================================
/** A write made under a file-size limit that the new bytes exceed. */
struct CutShortCase
{
    const char* name;
    const char* operation;    // "update", "bulk edit" or "save new"
    bool hardLinked;          // written in place rather than replaced
    long long spareBytes;     // the limit lies this far above the old file's size
};

void PrintTo (const CutShortCase& c, std::ostream* os) { *os << c.name; }

class WriteCutShort : public PresetSaveSafety, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P (WriteCutShort, LeavesEveryFileAsItWasAndSaysSo)
{
    const auto& c = GetParam();
    const auto file = write ("pad.xml", "Pad", "0.25", "short");
    write ("other.xml", "Other");

    if (c.hardLinked)
    {
        ASSERT_EQ (link (file.getFullPathName().toRawUTF8(), elsewhere.getChildFile ("pad.xml").getFullPathName().toRawUTF8()), 0);
    }

    startProcessor();
    loadAndChange ("pad.xml", 0.75f);
    const auto before = statesOf (folder);
    const auto limit = (rlim_t) (file.getSize() + c.spareBytes);

    // The new bytes are longer than the old: long notes.
    const juce::String longNotes = juce::String::repeatedString ("notes ", 400);
    const auto outcome = runGuarded ([&]
    {
        std::signal (SIGXFSZ, SIG_IGN);   // a write past the limit fails instead of ending the program
        const rlimit size { limit, limit };
        setrlimit (RLIMIT_FSIZE, &size);

        const juce::String operation (c.operation);
        PresetWriteResult result = PresetWriteResult::written;

        if (operation == "update")
            result = manager().savePreset ({ "Pad", "Anna", "Keys", longNotes });
        else if (operation == "bulk edit")
            result = manager().updatePresetMetadata (entryOf ("pad.xml"), { "", "", "", longNotes });
        else
            result = manager().savePresetAs ({ "Pad", "Anna", "Keys", longNotes }, "Pad");

        return (int) result;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, (int) PresetWriteResult::failed) << "the user is told";
    EXPECT_FALSE (quenlor::describePresetWriteResult (PresetWriteResult::failed).isEmpty());

    auto after = statesOf (folder);

    // Written in place and put back, the file has its old bytes again at a later time.
    if (c.hardLinked && after.count ("pad.xml") > 0)
        after["pad.xml"].modifiedNs = before.at ("pad.xml").modifiedNs;

    EXPECT_EQ (after, before);
    EXPECT_EQ (valueOnDisk (file), "0.25");
}

INSTANTIATE_TEST_SUITE_P (
    Writes, WriteCutShort,
    ::testing::Values (CutShortCase { "update_of_a_plain_file", "update", false, 100 },
                       CutShortCase { "update_of_a_hard_linked_file_fails_before_it_starts", "update", true, -100 },
                       CutShortCase { "update_of_a_hard_linked_file_put_back", "update", true, 100 },
                       CutShortCase { "bulk_edit", "bulk edit", false, 100 },
                       CutShortCase { "save_new", "save new", false, 100 }),
    CaseName());
} // namespace
} // namespace nemora::test
