// The interface settings file: what a file gives, what is written back, and failures.

#include "common/GuardedChild.h"
#include "common/FileChecks.h"
#include "common/TestEnvironment.h"
#include "editor/settings/StructSetting.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using nemora::test::NameState;
using nemora::test::ScopedTemporaryHome;

namespace
{
using Values = std::array<int32_t, 6>;

// Defaults in row order: glb_stt, glb_wsz, glb_col, glb_snp, glb_arp, glb_xdo, the order
// SavedFileHoldsEveryRowInTableOrder checks.
const Values defaults { 1, 1165, 1, 1, 0, 1 };

// Wraps a body in an XML declaration and a root element; the root can be changed to test which tag
// the loader accepts.
juce::String document (const juce::String& body, const juce::String& root = "ALLSETTINGS")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + body + "</" + root + ">\n";
}

juce::String element (const juce::String& id, const juce::String& value, const juce::String& tag = "SETTING")
{
    // Each element gets the text "x": the value comes from the Value attribute, and the saved file
    // puts the row's name in the text.
    return "<" + tag + " ID=\"" + id + "\" Value=\"" + value + "\">x</" + tag + ">";
}

class SettingsFile : public ::testing::Test
{
protected:
    ScopedTemporaryHome home;
    // The folder sits inside a temporary home, so each test starts from an empty folder.
    juce::File folder = home.getHome().getChildFile ("product");
    StructSetting settings;

    SettingsFile()
    {
        folder.createDirectory();
        settings.folder = folder.getFullPathName();
    }

    juce::File file() const { return folder.getChildFile ("Settings.xml"); }

    // An ASSERT in a void helper returns only from the helper; the test still runs on, marked
    // failed.
    void writeFile (const juce::String& text) { ASSERT_TRUE (file().replaceWithText (text)); }

    Values load()
    {
        // Every row is set to −7 first, so a row the loader leaves unset shows as −7 instead of
        // passing as a default left from before; each load() thus checks that all six rows were
        // set.
        settings.values = { -7, -7, -7, -7, -7, -7 };
        EXPECT_TRUE (loadGlobalSettings (settings));
        return settings.values;
    }
};

Values with (Values values, int index, int32_t value)
{
    values[(size_t) index] = value;
    return values;
}
} // namespace

TEST_F (SettingsFile, RecordStartsAtTheTableDefaults)
{
    EXPECT_EQ (StructSetting().values, defaults);
}

TEST_F (SettingsFile, MissingFileGivesTheDefaults)
{
    EXPECT_EQ (load(), defaults);
}

TEST_F (SettingsFile, EmptyFolderReadsNothingAndLeavesTheValues)
{
    // An empty folder makes the load return false and leave all six values as they were, unlike a
    // missing file, which gives the defaults.
    settings.folder = {};
    settings.values = { 5, 5, 5, 5, 5, 5 };

    EXPECT_FALSE (loadGlobalSettings (settings));
    EXPECT_EQ (settings.values, (Values { 5, 5, 5, 5, 5, 5 }));
}

struct FileCase
{
    const char* name;
    juce::String text;
    Values expected;
};

void PrintTo (const FileCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileCases : public SettingsFile, public ::testing::WithParamInterface<FileCase> {};

TEST_P (SettingsFileCases, ReadsAsExpected)
{
    writeFile (GetParam().text);
    EXPECT_EQ (load(), GetParam().expected);
}

// Rows: 1 is width, 2 colour scheme, 3 snap, 5 X pad target. In ALaterDuplicateWins glb_col goes 0
// then 1, back to its default, and glb_snp 1 then 0, so only row 3 differs. "900px" reads 900 and
// "wide" 0: the leading number of the text. A file with a DOCTYPE gives the defaults, not 800 from
// the entity.
INSTANTIATE_TEST_SUITE_P (Files, SettingsFileCases, ::testing::Values (
    FileCase { "OnlyTheWidth", document (element ("glb_wsz", "800")), with (defaults, 1, 800) },
    FileCase { "EveryRowInAnotherOrder",
               document (element ("glb_xdo", "6") + element ("glb_arp", "1")
                                       + element ("glb_snp", "0") + element ("glb_col", "0")
                                       + element ("glb_wsz", "1000") + element ("glb_stt", "0")),
               Values { 0, 1000, 0, 0, 1, 6 } },
    FileCase { "IdsAreCaseSensitive", document (element ("GLB_WSZ", "800")), defaults },
    FileCase { "RootTagIgnoresCase", document (element ("glb_wsz", "800"), "allsettings"), with (defaults, 1, 800) },
    FileCase { "AnotherRootIsIgnored", document (element ("glb_wsz", "800"), "SETTINGS"), defaults },
    FileCase { "OtherElementTagsAreSkipped", document (element ("glb_wsz", "800", "VALUE")), defaults },
    FileCase { "UnknownIdsAreSkipped", document (element ("glb_zzz", "800")), defaults },
    FileCase { "ALaterDuplicateWins",
               document (element ("glb_col", "0") + element ("glb_col", "1")
                                       + element ("glb_snp", "1") + element ("glb_snp", "0")),
               with (defaults, 3, 0) },
    FileCase { "ValuesOutsideTheRangeStay",
               document (element ("glb_xdo", "9") + element ("glb_col", "7")
                                       + element ("glb_wsz", "3000")),
               Values { 1, 3000, 7, 1, 0, 9 } },
    FileCase { "LeadingNumberOfAText", document (element ("glb_wsz", "900px")), with (defaults, 1, 900) },
    FileCase { "TextWithoutANumberReadsZero", document (element ("glb_wsz", "wide")), with (defaults, 1, 0) },
    FileCase { "NegativeValue", document (element ("glb_xdo", "-3")), with (defaults, 5, -3) },
    FileCase { "MissingValueAttributeReadsZero",
               document ("<SETTING ID=\"glb_col\">Set Colours</SETTING>"), with (defaults, 2, 0) },
    FileCase { "MalformedXml", "<ALLSETTINGS><SETTING ID=\"glb_wsz\" Value=\"800\">", defaults },
    FileCase { "NotXmlAtAll", "width = 800", defaults },
    FileCase { "EmptyFile", "", defaults },
    FileCase { "DocumentTypeDeclarationIsRefused",
               "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"800\">]><ALLSETTINGS>"
               "<SETTING ID=\"glb_wsz\" Value=\"&e;\">x</SETTING></ALLSETTINGS>",
               defaults }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (SettingsFile, SavedFileHoldsEveryRowInTableOrder)
{
    // All six values differ from the defaults, so the save must write every row.
    settings.values = { 0, 1000, 0, 0, 1, 9 };
    ASSERT_TRUE (saveGlobalSettings (settings));

    const auto text = file().loadFileAsString();
    // The declaration must be followed by CR LF; parseXML then reads the file like any other.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("\r\n")) << "CR LF line ends";

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "ALLSETTINGS");

    const char* ids[] = { "glb_stt", "glb_wsz", "glb_col", "glb_snp", "glb_arp", "glb_xdo" };
    const char* names[] = { "Show Tool Tips", "Window Width", "Set Colours", "Set Snap", "Set ArpView", "Set X Pad Target" };
    const char* values[] = { "0", "1000", "0", "0", "1", "9" };
    // Exactly six SETTING elements, each with ID then Value as its only attributes and the row's
    // name as text, in table order.
    ASSERT_EQ (root->getNumChildElements(), 6);

    for (int row = 0; row < 6; ++row)
    {
        auto* element = root->getChildElement (row);
        EXPECT_EQ (element->getTagName(), "SETTING");
        ASSERT_EQ (element->getNumAttributes(), 2);
        EXPECT_EQ (element->getAttributeName (0), "ID");
        EXPECT_EQ (element->getAttributeName (1), "Value");
        EXPECT_EQ (element->getStringAttribute ("ID"), ids[row]);
        EXPECT_EQ (element->getStringAttribute ("Value"), values[row]);
        EXPECT_EQ (element->getAllSubText(), names[row]);
    }
}

TEST_F (SettingsFile, RoundTripAfterAFileInAnotherOrder)
{
    // glb_xdo comes first and glb_wsz twice; the later 750 wins on load.
    writeFile (document (element ("glb_xdo", "4") + element ("glb_wsz", "700") + element ("glb_wsz", "750")));
    load();
    settings.values[setting::arpView] = 1;
    ASSERT_TRUE (saveGlobalSettings (settings));

    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
    // After the save row 0 is glb_stt though the file never held it, and width and X target keep
    // the loaded 750 and 4.
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("ID"), "glb_stt");
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("Value"), "750");
    EXPECT_EQ (root->getChildElement (5)->getStringAttribute ("Value"), "4");
    // Defaults with width 750, arp view 1 from the change and X target 4.
    EXPECT_EQ (load(), (Values { 1, 750, 1, 1, 1, 4 }));
}

TEST_F (SettingsFile, SaveCreatesAMissingFolder)
{
    // Two nested folders that do not exist; the save creates both.
    settings.folder = folder.getChildFile ("a").getChildFile ("b").getFullPathName();
    ASSERT_TRUE (saveGlobalSettings (settings));
    EXPECT_TRUE (juce::File (settings.folder).getChildFile ("Settings.xml").existsAsFile());
}

TEST_F (SettingsFile, SaveWithoutFolderFails)
{
    settings.folder = {};
    EXPECT_FALSE (saveGlobalSettings (settings));
}

TEST_F (SettingsFile, SaveReplacesTheFileInsteadOfRewritingIt)
{
    // The new file is written whole beside the old one and then moved over it, so the old
    // file is never truncated: a crash in the middle of a write leaves it as it was.
    settings.values[1] = 700;
    ASSERT_TRUE (saveGlobalSettings (settings));

    // A file put in place by rename carries a new inode under the same name, while a rewrite in
    // place keeps the old one.
    struct stat before {};
    ASSERT_EQ (::stat (file().getFullPathName().toRawUTF8(), &before), 0);

    settings.values[1] = 900;
    ASSERT_TRUE (saveGlobalSettings (settings));

    struct stat after {};
    ASSERT_EQ (::stat (file().getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_NE (before.st_ino, after.st_ino);
    EXPECT_EQ (load()[1], 900);
    // Only Settings.xml remains, so the temporary file was moved over it and nothing else left.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left";
}

TEST_F (SettingsFile, SaveIntoAPlaceThatIsAFileFails)
{
    const auto blocker = folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    settings.folder = blocker.getFullPathName();

    EXPECT_FALSE (saveGlobalSettings (settings));
    // The file standing where the folder should be keeps its content.
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}

//==============================================================================
TEST_F (SettingsFile, NothingIsWrittenWhenNoSettingChanged)
{
    // A file as a person may have left it: rows in another order, one missing.
    writeFile (document (element ("glb_xdo", "4") + element ("glb_wsz", "700")));
    // Taken before the load; isUntouchedSince later compares the file's bytes, inode and times
    // against it.
    const auto before = NameState::of (file());

    load();
    // No value changed since the load, so the save succeeds without touching the file, though its
    // rows are out of order and four are missing.
    ASSERT_TRUE (saveGlobalSettings (settings));
    EXPECT_TRUE (NameState::of (file()).isUntouchedSince (before));

    // Without a file, the defaults that were not changed make none.
    file().deleteFile();
    load();
    ASSERT_TRUE (saveGlobalSettings (settings));
    // Without a file the load gives the defaults; saving them unchanged creates no file.
    EXPECT_FALSE (file().exists());
}

TEST_F (SettingsFile, AChangedSettingIsWrittenThroughALinkThatStays)
{
    // As a dotfile manager keeps it: the product folder's file is a link into a folder of its own.
    const auto dotfiles = home.getHome().getChildFile ("dotfiles");
    dotfiles.createDirectory();
    const auto target = dotfiles.getChildFile ("Settings.xml");
    ASSERT_TRUE (target.replaceWithText (document (element ("glb_wsz", "700"))));
    // The target's mode is set to 0600, and the check after the save requires it to survive.
    chmod (target.getFullPathName().toRawUTF8(), 0600);
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), file().getFullPathName().toRawUTF8()), 0);

    load();
    settings.values[setting::darkColours] = 0;
    // Row 2 goes from its loaded 1 to 0, a change, so the save must write.
    ASSERT_TRUE (saveGlobalSettings (settings));

    const auto after = NameState::of (file());
    // The link is not replaced by a regular file; the write goes to the target, which keeps its
    // mode.
    EXPECT_TRUE (after.isLink) << "the link stays a link";
    EXPECT_EQ (juce::File (file().getLinkedTarget()), target);
    EXPECT_EQ (after.info.st_mode & 07777, 0600u);
    // Width 700 from the target plus the scheme change; the other rows are defaults.
    EXPECT_EQ (load(), (Values { 1, 700, 0, 1, 0, 1 })) << "the file it leads to has the settings";
    // One entry in each folder, the target in dotfiles and the link in the product folder, so no
    // temporary file was left beside either.
    EXPECT_EQ (dotfiles.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "nothing left beside it";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (SettingsFile, AHardLinkedFileIsWrittenInPlace)
{
    writeFile (document (element ("glb_wsz", "700")));
    const auto otherName = home.getHome().getChildFile ("Settings backup.xml");
    // A second name for the same inode; a rename over one name would part it from the other.
    ASSERT_EQ (link (file().getFullPathName().toRawUTF8(), otherName.getFullPathName().toRawUTF8()), 0);
    const auto before = NameState::of (file());

    load();
    settings.values[setting::windowWidth] = 900;
    ASSERT_TRUE (saveGlobalSettings (settings));

    const auto after = NameState::of (file());
    // Same inode, still two links, and both names hold the same bytes, so the new content went
    // into the existing file.
    EXPECT_EQ (after.info.st_ino, before.info.st_ino);
    EXPECT_EQ (after.info.st_nlink, 2u);
    EXPECT_EQ (after.bytes, NameState::of (otherName).bytes);
    EXPECT_EQ (load()[setting::windowWidth], 900);
}

TEST_F (SettingsFile, AWriteCutShortLeavesTheOldFile)
{
    writeFile (document (element ("glb_wsz", "700")));
    load();
    const auto before = NameState::of (file());
    settings.values[setting::windowWidth] = 900;

    // runGuarded reports whether the body exited and its exit code, which the tests compare with
    // the lambda's return value.
    const auto outcome = nemora::test::runGuarded ([this]
    {
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending
        // the process, so the save sees it fail.
        std::signal (SIGXFSZ, SIG_IGN);
        // At most 100 bytes per file, less than a saved file with six rows, each carrying its ID,
        // value and name, takes.
        const rlimit size { 100, 100 };
        setrlimit (RLIMIT_FSIZE, &size);
        return saveGlobalSettings (settings) ? 1 : 0;
    });

    // A crash or signal in the body leaves exited false and fails here.
    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0) << "the save says it failed";
    // The old file is unchanged, and no partial temporary file remains.
    EXPECT_TRUE (NameState::of (file()).isUntouchedSince (before));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file is left";
}

struct HazardCase
{
    const char* name;
    const char* device;   // nullptr: a pipe
};

void PrintTo (const HazardCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileHazards : public SettingsFile, public ::testing::WithParamInterface<HazardCase> {};

TEST_P (SettingsFileHazards, AreNeitherWaitedOnNorReadNorReplaced)
{
    if (GetParam().device == nullptr)
    {
        // Opening a FIFO for reading blocks until a writer opens it, so a plain open would wait
        // forever.
        ASSERT_EQ (mkfifo (file().getFullPathName().toRawUTF8(), 0644), 0);
    }
    else
    {
        // /dev/zero and /dev/urandom never end, so reading one to its end never finishes.
        ASSERT_EQ (symlink (GetParam().device, file().getFullPathName().toRawUTF8()), 0);
    }

    const auto before = NameState::of (file());

    const auto outcome = nemora::test::runGuarded ([this]
    {
        const auto loaded = load();
        settings.values[setting::windowWidth] = 900;
        const auto saved = saveGlobalSettings (settings);
        // Exit code 0 only if the load gave the defaults and the save refused; any other pair
        // gives 1.
        return loaded == defaults && ! saved ? 0 : 1;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0) << "defaults read, nothing written";
    // The pipe or link itself is left as it was.
    EXPECT_TRUE (NameState::of (file()).isUntouchedSince (before));
}

INSTANTIATE_TEST_SUITE_P (Names, SettingsFileHazards,
                          ::testing::Values (HazardCase { "pipe", nullptr },
                                             HazardCase { "link_to_dev_zero", "/dev/zero" },
                                             HazardCase { "link_to_dev_urandom", "/dev/urandom" }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
// Two instances share the file: each writes only what it changed, onto what the file holds at
// its save.

namespace
{
/** One instance's record: loaded from the file, then changed as its panel would change it. */
struct Instance
{
    StructSetting settings;
    // Pairs of row index and new value, set after the load as a panel would set them.
    std::vector<std::pair<int, int32_t>> changes;

    void open (const juce::File& folder)
    {
        settings.folder = folder.getFullPathName();
        ASSERT_TRUE (loadGlobalSettings (settings));

        // The changes go in after the load, so they count as changes against what this instance
        // read.
        for (const auto& [row, value] : changes)
            settings.values[(size_t) row] = value;
    }
};

struct TwoInstancesCase
{
    const char* name;
    juce::String fileText;                            // empty: no file
    std::vector<std::pair<int, int32_t>> first, second;
    // True: the second instance saves before the first.
    bool secondSavesFirst;
    Values expected;
};

void PrintTo (const TwoInstancesCase& c, std::ostream* os) { *os << c.name; }

class SettingsTwoInstances : public SettingsFile, public ::testing::WithParamInterface<TwoInstancesCase> {};
} // namespace

TEST_P (SettingsTwoInstances, EachWritesOnlyItsOwnChanges)
{
    const auto& c = GetParam();

    if (c.fileText.isNotEmpty())
        writeFile (c.fileText);

    // Both open before either closes.
    Instance first { {}, c.first }, second { {}, c.second };
    // Both read the same file before either saves, so neither load sees the other's change.
    first.open (folder);
    second.open (folder);

    auto* earlier = c.secondSavesFirst ? &second : &first;
    auto* later = c.secondSavesFirst ? &first : &second;
    // The earlier save writes its changes; the later one must put its own onto the file as the
    // earlier one left it.
    ASSERT_TRUE (saveGlobalSettings (earlier->settings));
    ASSERT_TRUE (saveGlobalSettings (later->settings));

    // For the first case: one instance sets the scheme to 0, the other snap to 0; whichever saves
    // first, the file ends with both, defaults with rows 2 and 3 at 0.
    EXPECT_EQ (load(), c.expected);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left";
}

// In AChangeUndoneLeavesTheOthersWrite the second sets snap to 1, the value it loaded, so only its
// scheme change counts and the first's snap 0 survives.
INSTANTIATE_TEST_SUITE_P (Changes, SettingsTwoInstances, ::testing::Values (
    // As a user found it: A switches to the light scheme, B switches snap off.
    TwoInstancesCase { "LightAndSnapOff_TheSecondClosesFirst", {},
                       { { setting::darkColours, 0 } }, { { setting::snap, 0 } }, true, Values { 1, 1165, 0, 0, 0, 1 } },
    TwoInstancesCase { "LightAndSnapOff_TheFirstClosesFirst", {},
                       { { setting::darkColours, 0 } }, { { setting::snap, 0 } }, false, Values { 1, 1165, 0, 0, 0, 1 } },
    // The rows neither instance changed keep the file's values, also those the panel shows
    // otherwise (a scheme of 2 is light, an X target of 9 the first).
    TwoInstancesCase { "OddValuesOfTheFileStay",
                       document (element ("glb_col", "2") + element ("glb_xdo", "9") + element ("glb_stt", "0")),
                       { { setting::windowWidth, 1000 } }, { { setting::arpView, 1 } }, true, Values { 0, 1000, 2, 1, 1, 9 } },
    // Both changed the same setting: the later save is the user's last word.
    TwoInstancesCase { "TheSameSettingTakesTheLaterSave", {},
                       { { setting::windowWidth, 700 }, { setting::xPadTarget, 3 } }, { { setting::windowWidth, 900 } }, false,
                       Values { 1, 900, 1, 1, 0, 3 } },
    // A change back to what the file held is no change: the other's write stays.
    TwoInstancesCase { "AChangeUndoneLeavesTheOthersWrite", {},
                       { { setting::snap, 0 } }, { { setting::snap, 1 }, { setting::darkColours, 0 } }, false,
                       Values { 1, 1165, 0, 0, 0, 1 } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (SettingsFile, AChangeTheFileAlreadyHoldsIsNotWrittenAgain)
{
    // Both instances switched snap off; the second to close finds it done.
    Instance first { {}, { { setting::snap, 0 } } }, second { {}, { { setting::snap, 0 } } };
    first.open (folder);
    second.open (folder);
    ASSERT_TRUE (saveGlobalSettings (first.settings));
    const auto before = NameState::of (file());

    // The file already holds snap 0 after the first save, so the second has nothing to write.
    ASSERT_TRUE (saveGlobalSettings (second.settings));
    EXPECT_TRUE (NameState::of (file()).isUntouchedSince (before));
}

namespace
{
struct ShownAlikeCase
{
    const char* name;
    const char* id;
    const char* stored;
    int row;
    int32_t shown;   // what the panel writes back for the stored value
};

void PrintTo (const ShownAlikeCase& c, std::ostream* os) { *os << c.name; }

class SettingsShownAlike : public SettingsFile, public ::testing::WithParamInterface<ShownAlikeCase> {};
} // namespace

TEST_P (SettingsShownAlike, AValueThePanelWritesBackInItsOwnFormIsNoChange)
{
    const auto& c = GetParam();
    // A rewrite would lose the comment line and indentation, so an untouched file shows that
    // nothing was written.
    writeFile ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept by hand -->\n<ALLSETTINGS>\n  "
               + element (c.id, c.stored) + "\n</ALLSETTINGS>\n");
    const auto before = NameState::of (file());

    load();
    // The values differ as integers (2 against 0, say) yet show the same on the panel, so the save
    // counts them as no change.
    settings.values[(size_t) c.row] = c.shown;
    ASSERT_TRUE (saveGlobalSettings (settings));

    EXPECT_TRUE (NameState::of (file()).isUntouchedSince (before)) << "byte for byte, same inode and times";
}

// "3000" shows as the largest width, 1920; "wide" reads 0 and shows as the smallest, 600; X target
// 0 shows as 1; schemes 2 and −1 show light and are written back as 0.
INSTANTIATE_TEST_SUITE_P (Values, SettingsShownAlike, ::testing::Values (
    ShownAlikeCase { "SchemeTwoIsLight", "glb_col", "2", setting::darkColours, 0 },
    ShownAlikeCase { "SchemeMinusOneIsLight", "glb_col", "-1", setting::darkColours, 0 },
    ShownAlikeCase { "SnapFiveIsOff", "glb_snp", "5", setting::snap, 0 },
    ShownAlikeCase { "ArpViewTwoIsClosed", "glb_arp", "2", setting::arpView, 0 },
    ShownAlikeCase { "AHugeWidthIsTheLargest", "glb_wsz", "3000", setting::windowWidth, 1920 },
    ShownAlikeCase { "AWidthWithoutNumberIsTheSmallest", "glb_wsz", "wide", setting::windowWidth, 600 },
    ShownAlikeCase { "XTargetZeroIsTheFirst", "glb_xdo", "0", setting::xPadTarget, 1 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

namespace
{
/** Holds the lock that settings saves take (on the folder of the file), from another thread,
    as another instance's save would. */
class OtherInstancesLock
{
public:
    // Opens the folder itself, read-only and as a directory, to lock that descriptor.
    explicit OtherInstancesLock (const juce::File& folder)
        : fd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // With LOCK_NB the constructor fails this expectation instead of waiting if the lock is
        // held. flock locks belong to the open file description, so a save that opens the folder
        // itself conflicts with this lock even in the same process.
        EXPECT_EQ (flock (fd, LOCK_EX | LOCK_NB), 0);
    }

    ~OtherInstancesLock() { release(); }

    void release()
    {
        // Closing the only descriptor drops the lock.
        if (fd >= 0)
            ::close (fd);

        // Set to −1 so that the destructor does nothing after an explicit release.
        fd = -1;
    }

private:
    int fd;
};
} // namespace

TEST_F (SettingsFile, ASaveWaitsForAnotherInstancesSaveAndBuildsOnIt)
{
    load();
    settings.values[setting::darkColours] = 0;

    // The other instance has read the file and holds the lock while it writes its own change.
    OtherInstancesLock other (folder);
    // After 300 ms the other thread writes its own change, snap 0, and only then releases, so the
    // save below must wait for it.
    std::thread otherSave ([this, &other]
    {
        juce::Thread::sleep (300);
        EXPECT_TRUE (file().replaceWithText (document (element ("glb_snp", "0"))));
        other.release();
    });

    // Blocks on the lock until the release, then must build on the file the other thread wrote,
    // not on what load read.
    const auto saved = saveGlobalSettings (settings);
    // Joined before the checks, so the thread's write and release are done.
    otherSave.join();

    EXPECT_TRUE (saved);
    // Scheme 0 from this save, snap 0 from the other.
    EXPECT_EQ (load(), (Values { 1, 1165, 0, 0, 0, 1 })) << "both changes are in the file";
}

TEST_F (SettingsFile, ALockThatIsNeverReleasedFailsTheSaveAndLeavesTheFile)
{
    writeFile (document (element ("glb_wsz", "700")));
    load();
    settings.values[setting::windowWidth] = 900;
    const auto before = NameState::of (file());

    OtherInstancesLock stuck (folder);
    // The lock is held until stuck leaves scope, so the save gives up, reports failure and leaves
    // the file as it was.
    EXPECT_FALSE (saveGlobalSettings (settings));
    EXPECT_TRUE (NameState::of (file()).isUntouchedSince (before));
}

TEST_F (SettingsFile, AFileThatCannotBeReadIsNotReplaced)
{
    // Its settings could not be kept: the save fails instead. Root reads any file, so the
    // save runs as another user, who owns the file and may write it.
    writeFile (document (element ("glb_wsz", "700")));
    load();
    constexpr uid_t user = 65534;

    if (getuid() == 0)
    {
        // Root reads even a write-only file, so the file passes to another user, who may write it
        // but not read it.
        ASSERT_EQ (chown (file().getFullPathName().toRawUTF8(), user, user), 0);
    }

    // The owner may write but not read, so the save cannot read the settings it would have to
    // keep.
    ASSERT_EQ (chmod (file().getFullPathName().toRawUTF8(), 0200), 0) << "write only";
    // Lets the other user reach the folder and create a temporary file in it.
    ASSERT_EQ (chmod (home.getHome().getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    const auto before = NameState::of (file());

    const auto outcome = nemora::test::runGuarded ([this]
    {
        // setgid comes first: once setuid has given up root, changing the group is no longer
        // allowed; exit code 2 marks that dropping to the other user failed.
        if (getuid() == 0 && (setgid (user) != 0 || setuid (user) != 0))
            return 2;

        settings.values[setting::windowWidth] = 900;
        // Returns 0 when the save fails, which is what the test expects.
        return saveGlobalSettings (settings) ? 1 : 0;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0) << "the save says it failed";
    // The unreadable file keeps its content, inode and times.
    EXPECT_TRUE (NameState::of (file()).isUntouchedSince (before));
}
