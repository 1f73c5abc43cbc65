/*
 * Tests how the preset manager builds its list from the user's preset folder, and how it seeds
 * that folder from a factory bank. The PresetScan cases write files, start the processor and
 * compare the names that become visible. FactoryCopy runs one start-up read for each folder layout
 * and checks whether the factory bank was copied in. BackgroundRead drives a manager whose file
 * reader is counted and can be held, to check that the list fills without blocking the caller and
 * that saves change entries in place. The last cases check where the factory folder is looked up
 * next to the running module.
 */
#include "PresetFileStates.h"
#include "PresetFixture.h"

#include "common/CaseName.h"
#include "common/GuardedChild.h"
#include "presets/PresetFolders.h"
#include "presets/PresetIds.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <vector>

namespace nemora::test
{
namespace
{
// Interface settings XML for the settings cases. Whether the file is named Settings.xml or
// anything else, the scan must neither list it nor change it.
const char* settingsXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                          "<ALLSETTINGS>\r\n  <SETTING id=\"glb_col\" value=\"1\"/>\r\n</ALLSETTINGS>\r\n";

class PresetScan : public PresetFixture
{
protected:
    // Writes a preset stored as `name` into the scanned folder under `fileName`, with a fixed type
    // and author, so each case varies only what it checks.
    juce::File write (const juce::String& fileName, const juce::String& name)
    {
        return writeTestPreset (folder, fileName, TestPreset (name, "Pad", "Anna"));
    }
};

TEST_F (PresetScan, ReadsOnlyTheFolderOwnXmlFiles)
{
    // Only a.xml counts. b.txt has another extension, sub/d.xml lies in a sub-folder and
    // folder.xml is a directory, so the list holds A alone and its entry points at a.xml.
    write ("a.xml", "A");
    write ("b.txt", "B");
    folder.getChildFile ("sub").createDirectory();
    write ("sub/d.xml", "D");
    folder.getChildFile ("folder.xml").createDirectory();

    startProcessor();

    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("A"));
    EXPECT_EQ (manager().getPresets()[0]->file, folder.getChildFile ("a.xml"));
}

TEST_F (PresetScan, SortsNaturallyAndBreaksLetterCaseTiesByCodePoint)
{
    // Written in an order that differs from the expected one; "pad.xml" before "Pad.xml".
    for (auto* fileName : { "pad", "Pad 10", "Banana", "Pad", "Pad 2", "apple" })
        write (juce::String (fileName) + ".xml", fileName);

    startProcessor();

    // Letter case does not split the list, so apple comes before Banana, and the 2 of "Pad 2"
    // sorts below the 10 of "Pad 10". "Pad" and "pad" tie when case is ignored and are then
    // ordered by code point, so upper-case P comes before lower-case p.
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("apple|Banana|Pad 2|Pad 10|Pad|pad"));
}

TEST_F (PresetScan, SkipsFilesThatDoNotParseAndLeavesThemAlone)
{
    write ("good.xml", "Good");
    folder.getChildFile ("broken.xml").replaceWithText ("<Nemora><PROGRAM NAME=\"x\"");
    folder.getChildFile ("empty.xml").create();
    // The snapshot is taken after a truncated document and an empty file are written, so comparing
    // it after the scan shows that files which cannot be parsed are neither deleted nor rewritten.
    const auto before = snapshotFolder (folder);

    startProcessor();

    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Good"));
    EXPECT_EQ (snapshotFolder (folder), before);
}

TEST_F (PresetScan, EmptyFolderGivesOneInitEntryWithoutFile)
{
    folder.getChildFile ("broken.xml").replaceWithText ("not xml at all");
    // With no preset that parses, the list still holds one entry named [init]. It has no file, and
    // its tree is a full state with one child per parameter.
    startProcessor();

    ASSERT_EQ (manager().getPresets().size(), 1u);
    ASSERT_EQ (manager().getVisibleCount(), 1u);
    const auto& entry = *manager().getPresets()[0];
    EXPECT_EQ (entry.metadata.name, "[init]");
    EXPECT_EQ (entry.file, juce::File());
    EXPECT_EQ (entry.xml.getTagName(), "Nemora");
    EXPECT_EQ (entry.xml.getNumChildElements(), numParameters);
}

TEST_F (PresetScan, NumbersDuplicateNamesInTheListAndWritesNothing)
{
    write ("1.xml", "Pad");
    write ("2.xml", "Pad");
    // 3.xml also carries its own parameter value and a foreign root tag, yet it must be listed
    // with the state type's root.
    writeTestPreset (folder, "3.xml", TestPreset ("Pad", "Pad", "Anna").withValue ("ps1", "0.5").withRoot ("OldSynth"));
    const auto before = snapshotFolder (folder);

    startProcessor();

    // Duplicates are numbered in list order, and the first keeps the name as read. The numbers
    // exist only in the list: the folder, nameExists, the metadata read back from the entry's tree
    // and ownMetadata all still see "Pad". A rescan gives the same numbering and writes nothing.
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Pad|Pad (2)|Pad (3)"));
    EXPECT_EQ (snapshotFolder (folder), before);
    EXPECT_EQ (manager().getPresets()[2]->xml.getTagName(), "Nemora") << "the entry has the state type as its root";

    EXPECT_TRUE (manager().nameExists ("Pad"));
    EXPECT_FALSE (manager().nameExists ("Pad (2)")) << "a given number is no name read from a file";
    EXPECT_EQ (quenlor::metadataFromXml (manager().getPresets()[1]->xml).name, "Pad") << "nor in the entry's tree";
    EXPECT_EQ (manager().getPresets()[1]->ownMetadata().name, "Pad");

    manager().rescanPresets();
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Pad|Pad (2)|Pad (3)"));
    EXPECT_EQ (snapshotFolder (folder), before) << "nor does a second scan";
}

TEST_F (PresetScan, NameExistsIsCaseSensitiveAndCountsNamesAsRead)
{
    write ("1.xml", "Pad (2)");
    write ("2.xml", "Pad");
    write ("3.xml", "Pad");
    startProcessor();

    // The file read as "Pad (2)" keeps its name, and the second file read as "Pad" is still
    // numbered "Pad (2)", so a shown label may equal a read name. nameExists answers from read
    // names only and compares letter case exactly.
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Pad (2)|Pad|Pad (2)"));
    EXPECT_TRUE (manager().nameExists ("Pad (2)"));
    EXPECT_TRUE (manager().nameExists ("Pad"));
    EXPECT_FALSE (manager().nameExists ("pad"));
}

TEST_F (PresetScan, PassesOverTheInterfaceSettings)
{
    const auto settings = folder.getChildFile ("Settings.xml");
    settings.replaceWithText (settingsXml);
    folder.getChildFile ("other settings.xml").replaceWithText (settingsXml);
    // Two presets both named [init] show that the numbering applies to that name too.
    write ("a.xml", "[init]");
    write ("b.xml", "[init]");
    const auto settingsBytes = settings.loadFileAsString();

    startProcessor();

    // Neither settings file is listed, Settings.xml stays the same byte for byte, and "Settings"
    // is not taken as a preset name.
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("[init]|[init] (2)"));
    EXPECT_EQ (settings.loadFileAsString(), settingsBytes);
    EXPECT_FALSE (manager().nameExists ("Settings"));
}

TEST_F (PresetScan, SettingsFileIsNoPresetWhateverItHolds)
{
    // Even a valid preset is skipped when it is stored as Settings.xml, so the list ends up with
    // the single [init] entry, which has no file.
    write ("Settings.xml", "Looks like a preset");
    startProcessor();

    ASSERT_EQ (manager().getPresets().size(), 1u);
    EXPECT_EQ (manager().getPresets()[0]->file, juce::File()) << "only the stand-in entry";
}

//==============================================================================
struct FactoryCase
{
    const char* name;
    // prepare shapes the user folder before seeding, and copies says whether seeding must then
    // copy the factory bank in.
    std::function<void (const juce::File& productFolder)> prepare;
    bool copies;
    bool asAnotherUser = false;   // as a user who may not read what root may
};

// GoogleTest uses this overload to show a case by its name.
void PrintTo (const FactoryCase& c, std::ostream* os) { *os << c.name; }

/** The user nobody: root reads a file of mode 000, an ordinary user does not. */
constexpr uid_t nobody = 65534;

class FactoryCopy : public PresetFixture, public ::testing::WithParamInterface<FactoryCase>
{
protected:
    // The factory bank lies under the temporary home.
    juce::File factory = home.getHome().getChildFile ("module/Presets/Factory");

    void SetUp() override
    {
        // Two presets sit at the top of the bank and one in its sub-folder More, so seeding also
        // has to copy a sub-folder.
        writeTestPreset (factory, "Factory Bass.xml", TestPreset ("Factory Bass", "Bass", "Quenlor", "deep"));
        writeTestPreset (factory, "Glass Pad.xml", TestPreset ("Glass Pad", "Pad", "Quenlor", "clear"));
        writeTestPreset (factory.getChildFile ("More"), "Deeper.xml", TestPreset ("Deeper", "Bass", "Quenlor"));
    }

    /** A start-up's read of the folder, with its seeding; false when the factory bank was not
        copied in. */
    bool seedAndSeeWhetherCopied()
    {
        // The folder's states are taken before a second manager is built on the same parameters
        // with this bank, so the check below proves that construction alone changes nothing.
        // scanPresets then reads and seeds, and the result is judged by whether Factory Bass.xml
        // appeared.
        const auto before = statesOf (folder);
        quenlor::PresetManager seeded (parameters(), factory);
        EXPECT_EQ (statesOf (folder), before) << "a manager touches no file before it reads the folder";
        seeded.scanPresets();
        EXPECT_TRUE (waitForPresetList (seeded));
        return folder.getChildFile ("Factory Bass.xml").exists();
    }

    /** The seeding as this test's user or as nobody. */
    bool seed()
    {
        // The test's own user does the seeding when the case needs no other user, or when the test
        // is not root. A user who is not root already cannot read a mode-000 file, which is what
        // switching root to nobody achieves.
        if (! GetParam().asAnotherUser || geteuid() != 0)
            return seedAndSeeWhetherCopied();

        // Everything on the way open to nobody, but the user's own file.
        for (auto f = folder; f != home.getHome().getParentDirectory(); f = f.getParentDirectory())
            setMode (f, 0777);

        // The factory bank and its parents below the home become readable and searchable for
        // nobody.
        for (auto f = factory; f != home.getHome(); f = f.getParentDirectory())
            setMode (f, 0755);

        const auto outcome = runGuarded ([this]
        {
            // The group is dropped before the user, because after setuid a process that is not
            // root can no longer change its group. Exit code 2 marks a failed drop, 1 a copy and 0
            // no copy.
            if (setgid (nobody) != 0 || setuid (nobody) != 0)
                return 2;

            return seedAndSeeWhetherCopied() ? 1 : 0;
        });

        EXPECT_TRUE (outcome.exited) << outcome.describe();
        // Only exit code 1 counts as copied. A failed drop or an abnormal end counts as not
        // copied, and the expectation above reports the latter.
        return outcome.exitCode == 1;
    }
};

TEST_P (FactoryCopy, SeedsOnlyAFolderWithoutAnythingNamedLikeAPreset)
{
    // The processor's own manager finishes its first read before prepare changes the folder, so
    // that read cannot overlap the case's setup.
    startProcessor();
    ASSERT_TRUE (waitForPresetList (processor->presetManager));
    GetParam().prepare (folder);
    const auto before = statesOf (folder);
    const auto userFileInASubFolder = stateOf (folder.getChildFile ("More/Deeper.xml"));

    const auto copied = seed();

    // Seeding adds the factory files but must leave every file the user had exactly as it was,
    // including a user's own More/Deeper.xml, which the factory copy never replaces.
    if (GetParam().copies)
    {
        EXPECT_TRUE (copied);
        EXPECT_TRUE (folder.getChildFile ("Glass Pad.xml").existsAsFile());
        EXPECT_TRUE (folder.getChildFile ("More/Deeper.xml").existsAsFile());

        for (const auto& [name, state] : before)
            EXPECT_EQ (stateOf (folder.getChildFile (name)), state) << name << " was the user's";

        if (userFileInASubFolder.kind != 0)
        {
            EXPECT_EQ (stateOf (folder.getChildFile ("More/Deeper.xml")), userFileInASubFolder) << "never replaced";
        }

        // A fresh manager lists the copied top-level preset but not the one in the sub-folder. A
        // search for names beginning with a dot finds no leftover temporary file.
        quenlor::PresetManager listed (parameters(), factory);
        listed.scanPresets();
        ASSERT_TRUE (waitForPresetList (listed));
        EXPECT_TRUE (listed.nameExists ("Factory Bass"));
        EXPECT_FALSE (listed.nameExists ("Deeper")) << "sub-folders are not scanned";
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file stays";
    }
    else
    {
        // When nothing is copied, no state in the folder changes and the More sub-folder is not
        // created.
        EXPECT_FALSE (copied);
        EXPECT_EQ (statesOf (folder), before);
        EXPECT_FALSE (folder.getChildFile ("More").exists());
    }
}

// Each case whose copies flag is false puts something named like a preset into the folder: a
// readable preset, an .xml that does not parse, a dangling link, a pipe, a directory, or a preset
// its user may not read. The empty, missing, settings-only and other-files folders, and a user
// file only inside a sub-folder, still get the bank.
INSTANTIATE_TEST_SUITE_P (
    Folders, FactoryCopy,
    ::testing::Values (
        FactoryCase { "empty", [] (const juce::File&) {}, true },
        FactoryCase { "missing", [] (const juce::File& f) { f.deleteRecursively(); }, true },
        FactoryCase { "settings_only", [] (const juce::File& f) { f.getChildFile ("Settings.xml").replaceWithText (settingsXml); }, true },
        FactoryCase { "other_files_only", [] (const juce::File& f) { f.getChildFile ("notes.txt").replaceWithText ("x"); }, true },
        FactoryCase { "a_file_of_the_users_in_a_factory_sub_folder",
                      [] (const juce::File& f) { writeTestPreset (f.getChildFile ("More"), "Deeper.xml", TestPreset ("Mine")); }, true },
        FactoryCase { "a_user_preset", [] (const juce::File& f) { writeTestPreset (f, "Mine.xml", TestPreset ("Mine")); }, false },
        FactoryCase { "an_unreadable_xml_file", [] (const juce::File& f) { f.getChildFile ("x.xml").replaceWithText ("?"); }, false },
        FactoryCase { "a_link_to_a_stick_that_is_not_mounted",
                      [] (const juce::File& f) { makeLink (f.getChildFile ("Glass Pad.xml"), juce::File ("/media/usb-stick/Glass Pad.xml")); },
                      false },
        FactoryCase { "a_pipe_named_like_a_factory_preset",
                      [] (const juce::File& f) { mkfifo (f.getChildFile ("Glass Pad.xml").getFullPathName().toRawUTF8(), 0644); }, false },
        FactoryCase { "a_folder_named_like_a_preset", [] (const juce::File& f) { f.getChildFile ("Old.xml").createDirectory(); }, false },
        FactoryCase { "a_preset_its_user_may_not_read",
                      [] (const juce::File& f) { setMode (writeTestPreset (f, "Glass Pad.xml", TestPreset ("Mine")), 0); }, false, true }),
    CaseName());

using FactorySource = PresetFixture;

// Whether the factory source is a regular file or a path that does not exist, the user folder
// holds no files or directories after each manager's read.
TEST_F (FactorySource, ThatIsMissingOrAFileCopiesNothing)
{
    startProcessor();
    const auto notAFolder = home.getHome().getChildFile ("Factory");
    notAFolder.replaceWithText ("x");

    quenlor::PresetManager fromFile (parameters(), notAFolder);
    quenlor::PresetManager fromNothing (parameters(), home.getHome().getChildFile ("nothing"));

    for (auto* seeded : { &fromFile, &fromNothing })
    {
        seeded->scanPresets();
        ASSERT_TRUE (waitForPresetList (*seeded));
    }

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

//==============================================================================
/** A manager of its own on the processor's tree whose reads of preset files are counted and can
    be held at the first file until the test lets them go. */
class BackgroundRead : public PresetScan
{
protected:
    // reads counts every call of the reader given to the counted manager. firstReadBegun is
    // signalled when the first call starts, and readsMayGoOn releases that call.
    std::atomic<int> reads { 0 };
    juce::WaitableEvent firstReadBegun;
    juce::WaitableEvent readsMayGoOn;
    std::unique_ptr<quenlor::PresetManager> counted;

    void startCounted (bool holdFirstRead)
    {
        startProcessor();

        // Signalling before the manager exists lets the first read pass straight through. Only the
        // first read ever waits, so one signal is enough.
        if (! holdFirstRead)
            readsMayGoOn.signal();

        counted = std::make_unique<quenlor::PresetManager> (
            parameters(), juce::File(), [this] (const juce::File& file, const quenlor::PresetFormat& format)
            {
                // The first read blocks for up to a minute, until the test signals, holding the
                // whole background read at its first file. Later reads go straight to
                // readPresetFile.
                if (++reads == 1)
                {
                    firstReadBegun.signal();
                    readsMayGoOn.wait (60000);
                }

                return quenlor::readPresetFile (file, format);
            });
    }

    void TearDown() override
    {
        // A read that may still be held is released before the counted manager is destroyed.
        readsMayGoOn.signal();
        counted.reset();
    }

    juce::StringArray countedNames() const { return names (counted->getVisiblePresets()); }
};

TEST_F (BackgroundRead, TheListIsPendingUntilTheReadIsDoneAndThenFills)
{
    for (auto* name : { "A", "B", "C" })
        write (juce::String (name) + ".xml", name);

    startCounted (true);
    int rescans = 0;
    counted->onPresetsRescanned = [&rescans] { ++rescans; };

    counted->scanPresets(); // returns while the first file's read is held
    ASSERT_TRUE (firstReadBegun.wait (60000));

    // While the read is held, the list is empty and pending: selecting the next preset gives
    // nullptr, and loading index 0 loads nothing.
    EXPECT_TRUE (counted->isReadingPresets());
    EXPECT_TRUE (counted->getPresets().empty());
    EXPECT_EQ (counted->getVisibleCount(), 0u);
    EXPECT_EQ (counted->selectNextPreset(), nullptr);
    counted->loadPresetByIndex (0);
    EXPECT_EQ (counted->getCurrent().preset, nullptr) << "nothing to load while the list is pending";

    // Once released, the list fills with all three files, each read exactly once, and
    // onPresetsRescanned fires once.
    readsMayGoOn.signal();
    ASSERT_TRUE (waitForPresetList (*counted));

    EXPECT_EQ (countedNames().joinIntoString ("|"), juce::String ("A|B|C"));
    EXPECT_EQ (rescans, 1);
    EXPECT_EQ (reads, 3);
}

TEST_F (BackgroundRead, ANewerReadStopsTheOlderOneBetweenFiles)
{
    for (auto* name : { "A", "B", "C", "D" })
        write (juce::String (name) + ".xml", name);

    startCounted (true);
    counted->scanPresets();
    ASSERT_TRUE (firstReadBegun.wait (60000));

    // E.xml is written and a rescan is started while the first scan is held at A. On release the
    // older read stops after A, so the count is 1 read from it plus 5 from the newer scan of A to
    // E.
    write ("E.xml", "E");
    counted->rescanPresets();
    readsMayGoOn.signal();
    ASSERT_TRUE (waitForPresetList (*counted));

    EXPECT_EQ (countedNames().joinIntoString ("|"), juce::String ("A|B|C|D|E")) << "only the newer read is shown";
    EXPECT_EQ (reads, 1 + 5) << "the older read stopped after the file it was reading";
}

/** What a list shows of each entry, for comparing two lists. */
juce::StringArray describe (const quenlor::PresetManager& manager)
{
    juce::StringArray rows;

    // Each row joins the file name and the four metadata fields, and a last row adds the type and
    // author lists, so a difference in any entry or in the collected lists shows up in the joined
    // text.
    for (const auto& entry : manager.getPresets())
        rows.add (entry->file.getFileName() + ": " + entry->metadata.name + ", " + entry->metadata.type + ", "
                  + entry->metadata.author + ", " + entry->metadata.notes);

    rows.add ("types " + manager.getTypes().joinIntoString ("|") + "; authors " + manager.getAuthors().joinIntoString ("|"));
    return rows;
}

TEST_F (BackgroundRead, ASaveChangesItsOwnEntryAndReadsNoFolder)
{
    writeTestPreset (folder, "a.xml", TestPreset ("Pad", "Keys", "Anna"));
    writeTestPreset (folder, "b.xml", TestPreset ("Pad", "Keys", "Anna"));
    writeTestPreset (folder, "c.xml", TestPreset ("Lead", "Lead", "Ben"));

    startCounted (false);
    counted->scanPresets();
    ASSERT_TRUE (waitForPresetList (*counted));
    ASSERT_EQ (reads, 3);
    int rescans = 0;
    counted->onPresetsRescanned = [&rescans] { ++rescans; };

    // Raw pointers to the three entries are kept to check afterwards that each object survived the
    // edits.
    std::vector<const quenlor::Preset*> entries;

    for (const auto& entry : counted->getPresets())
        entries.push_back (entry.get());

    // "update" of the second Pad under a new name, "save new", and a bulk edit of a type.
    counted->loadPresetByPointer (entries[1]);
    // Saving the loaded second Pad renames that entry to Warm, and savePresetAs then writes
    // Bright.xml. In the resulting order (Pad, Warm, Bright, Lead), index 3 is the Lead entry,
    // whose type the bulk edit sets.
    EXPECT_EQ (counted->savePreset ({ "Warm", "Keys", "Cleo", "" }), quenlor::PresetWriteResult::written);
    juce::File saved;
    EXPECT_EQ (counted->savePresetAs ({ "Bright", "Lead", "Anna", "new" }, "Bright", &saved), quenlor::PresetWriteResult::written);
    EXPECT_EQ (saved, folder.getChildFile ("Bright.xml"));
    EXPECT_EQ (counted->updatePresetMetadata (counted->getPresets()[3].get(), { "", "Bells", "", "" }),
               quenlor::PresetWriteResult::written);

    // None of the three writes read a file or started a rescan.
    EXPECT_EQ (reads, 3) << "no file was read again";
    EXPECT_EQ (rescans, 0);
    EXPECT_FALSE (counted->isReadingPresets());

    for (const auto* entry : entries)
        EXPECT_TRUE (std::any_of (counted->getPresets().begin(), counted->getPresets().end(),
                                  [entry] (const auto& e) { return e.get() == entry; }))
            << "every entry stays";

    EXPECT_EQ (countedNames().joinIntoString ("|"), juce::String ("Pad|Warm|Bright|Lead"));
    EXPECT_TRUE (counted->nameExists ("Warm"));
    EXPECT_FALSE (counted->nameExists ("Pad (2)"));

    // Each entry is as a fresh read of the folder lists it.
    quenlor::PresetManager fresh (parameters(), juce::File());
    fresh.scanPresets();
    ASSERT_TRUE (waitForPresetList (fresh));
    // The edited list must match, row for row, what a fresh scan of the folder builds, including
    // the type and author lists.
    EXPECT_EQ (describe (*counted).joinIntoString ("\n"), describe (fresh).joinIntoString ("\n"));
}

TEST_F (BackgroundRead, TheProcessorReturnsBeforeItsListIsRead)
{
    write ("A.xml", "A");
    // The processor is built directly, and its constructor returns while its list is still being
    // read.
    processor = std::make_unique<RarorAvezaAudioProcessor>();

    // Handed over on the message thread only, so nothing can be there before it runs.
    auto& presetManager = processor->presetManager;
    EXPECT_TRUE (presetManager.isReadingPresets());
    EXPECT_TRUE (presetManager.getPresets().empty());

    ASSERT_TRUE (waitForPresetList (presetManager));
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("A"));
}

//==============================================================================
struct ModuleCase
{
    const char* name;
    // modulePath is the module file, and factoryPath is the folder expected for it.
    const char* modulePath;
    const char* factoryPath;
};

void PrintTo (const ModuleCase& c, std::ostream* os) { *os << c.name; }

class FactoryFolderLookup : public ::testing::TestWithParam<ModuleCase> {};

TEST_P (FactoryFolderLookup, FollowsTheModuleFile)
{
    EXPECT_EQ (quenlor::getFactoryPresetsFolderFor (juce::File (GetParam().modulePath)).getFullPathName(),
               juce::String (GetParam().factoryPath));
}

// Inside a .vst3 bundle the module sits in Contents/<architecture>, and the bank is looked up in
// the bundle's Contents/Resources/Presets/Factory for any architecture. A standalone program, or a
// module in a Contents folder that is not inside a bundle, uses Presets/Factory next to the
// module.
INSTANTIATE_TEST_SUITE_P (
    Modules, FactoryFolderLookup,
    ::testing::Values (
        ModuleCase { "standalone", "/opt/nemora/Nemora", "/opt/nemora/Presets/Factory" },
        ModuleCase { "vst3_linux", "/home/u/.vst3/Nemora.vst3/Contents/x86_64-linux/Nemora.so",
                     "/home/u/.vst3/Nemora.vst3/Contents/Resources/Presets/Factory" },
        ModuleCase { "vst3_other_architecture", "/p/Nemora.vst3/Contents/aarch64-linux/Nemora.so",
                     "/p/Nemora.vst3/Contents/Resources/Presets/Factory" },
        ModuleCase { "shared_object_outside_a_bundle", "/usr/lib/Contents/x86_64-linux/Nemora.so",
                     "/usr/lib/Contents/x86_64-linux/Presets/Factory" }),
    CaseName());

TEST (FactoryFolderLookup, RunningModuleIsThisTestProgram)
{
    // For the running test program, the lookup must give Presets/Factory beside the executable.
    const auto expected = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getParentDirectory()
                              .getChildFile ("Presets/Factory");
    EXPECT_EQ (quenlor::getFactoryPresetsFolder(), expected);
}
} // namespace
} // namespace nemora::test
