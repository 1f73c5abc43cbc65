// The interface settings file: what a file gives, what is written back, and failures.

#include "common/GuardedChild.h"
#include "common/TestEnvironment.h"
#include "editor/settings/StructSetting.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using nemora::test::ScopedTemporaryHome;

namespace
{
using Values = std::array<int32_t, 6>;

const Values defaults { 1, 1165, 1, 1, 0, 1 };

juce::String document (const juce::String& body, const juce::String& root = "ALLSETTINGS")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + body + "</" + root + ">\n";
}

juce::String element (const juce::String& id, const juce::String& value, const juce::String& tag = "SETTING")
{
    return "<" + tag + " ID=\"" + id + "\" Value=\"" + value + "\">x</" + tag + ">";
}

class SettingsFile : public ::testing::Test
{
protected:
    ScopedTemporaryHome home;
    juce::File folder = home.getHome().getChildFile ("product");
    StructSetting settings;

    SettingsFile()
    {
        folder.createDirectory();
        settings.folder = folder.getFullPathName();
    }

    juce::File file() const { return folder.getChildFile ("Settings.xml"); }

    void writeFile (const juce::String& text) { ASSERT_TRUE (file().replaceWithText (text)); }

    Values load()
    {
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
    settings.values = { 0, 1000, 0, 0, 1, 9 };
    ASSERT_TRUE (saveGlobalSettings (settings));

    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("\r\n")) << "CR LF line ends";

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "ALLSETTINGS");

    const char* ids[] = { "glb_stt", "glb_wsz", "glb_col", "glb_snp", "glb_arp", "glb_xdo" };
    const char* names[] = { "Show Tool Tips", "Window Width", "Set Colours", "Set Snap", "Set ArpView", "Set X Pad Target" };
    const char* values[] = { "0", "1000", "0", "0", "1", "9" };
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
    writeFile (document (element ("glb_xdo", "4") + element ("glb_wsz", "700") + element ("glb_wsz", "750")));
    load();
    settings.values[setting::arpView] = 1;
    ASSERT_TRUE (saveGlobalSettings (settings));

    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("ID"), "glb_stt");
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("Value"), "750");
    EXPECT_EQ (root->getChildElement (5)->getStringAttribute ("Value"), "4");
    EXPECT_EQ (load(), (Values { 1, 750, 1, 1, 1, 4 }));
}

TEST_F (SettingsFile, SaveCreatesAMissingFolder)
{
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

    struct stat before {};
    ASSERT_EQ (::stat (file().getFullPathName().toRawUTF8(), &before), 0);

    settings.values[1] = 900;
    ASSERT_TRUE (saveGlobalSettings (settings));

    struct stat after {};
    ASSERT_EQ (::stat (file().getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_NE (before.st_ino, after.st_ino);
    EXPECT_EQ (load()[1], 900);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left";
}

TEST_F (SettingsFile, SaveIntoAPlaceThatIsAFileFails)
{
    const auto blocker = folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    settings.folder = blocker.getFullPathName();

    EXPECT_FALSE (saveGlobalSettings (settings));
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}

//==============================================================================
namespace
{
/** What the system says of a name: enough to tell whether anything wrote it. */
struct NameState
{
    juce::MemoryBlock bytes;
    struct stat info {};
    bool isLink = false;

    static NameState of (const juce::File& file)
    {
        NameState state;
        struct stat own {};
        state.isLink = lstat (file.getFullPathName().toRawUTF8(), &own) == 0 && S_ISLNK (own.st_mode);
        stat (file.getFullPathName().toRawUTF8(), &state.info);

        if (S_ISREG (state.info.st_mode))
            file.loadFileAsData (state.bytes);

        return state;
    }

    bool isUntouchedSince (const NameState& before) const
    {
        return bytes == before.bytes && isLink == before.isLink && info.st_ino == before.info.st_ino
            && info.st_mode == before.info.st_mode && info.st_nlink == before.info.st_nlink
            && info.st_mtim.tv_sec == before.info.st_mtim.tv_sec && info.st_mtim.tv_nsec == before.info.st_mtim.tv_nsec;
    }
};
} // namespace

TEST_F (SettingsFile, NothingIsWrittenWhenNoSettingChanged)
{
    // A file as a person may have left it: rows in another order, one missing.
    writeFile (document (element ("glb_xdo", "4") + element ("glb_wsz", "700")));
    const auto before = NameState::of (file());

    load();
    ASSERT_TRUE (saveGlobalSettings (settings));
    EXPECT_TRUE (NameState::of (file()).isUntouchedSince (before));

    // Without a file, the defaults that were not changed make none.
    file().deleteFile();
    load();
    ASSERT_TRUE (saveGlobalSettings (settings));
    EXPECT_FALSE (file().exists());
}

TEST_F (SettingsFile, AChangedSettingIsWrittenThroughALinkThatStays)
{
    // As a dotfile manager keeps it: the product folder's file is a link into a folder of its own.
    const auto dotfiles = home.getHome().getChildFile ("dotfiles");
    dotfiles.createDirectory();
    const auto target = dotfiles.getChildFile ("Settings.xml");
    ASSERT_TRUE (target.replaceWithText (document (element ("glb_wsz", "700"))));
    chmod (target.getFullPathName().toRawUTF8(), 0600);
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), file().getFullPathName().toRawUTF8()), 0);

    load();
    settings.values[setting::darkColours] = 0;
    ASSERT_TRUE (saveGlobalSettings (settings));

    const auto after = NameState::of (file());
    EXPECT_TRUE (after.isLink) << "the link stays a link";
    EXPECT_EQ (juce::File (file().getLinkedTarget()), target);
    EXPECT_EQ (after.info.st_mode & 07777, 0600u);
    EXPECT_EQ (load(), (Values { 1, 700, 0, 1, 0, 1 })) << "the file it leads to has the settings";
    EXPECT_EQ (dotfiles.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "nothing left beside it";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (SettingsFile, AHardLinkedFileIsWrittenInPlace)
{
    writeFile (document (element ("glb_wsz", "700")));
    const auto otherName = home.getHome().getChildFile ("Settings backup.xml");
    ASSERT_EQ (link (file().getFullPathName().toRawUTF8(), otherName.getFullPathName().toRawUTF8()), 0);
    const auto before = NameState::of (file());

    load();
    settings.values[setting::windowWidth] = 900;
    ASSERT_TRUE (saveGlobalSettings (settings));

    const auto after = NameState::of (file());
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

    const auto outcome = nemora::test::runGuarded ([this]
    {
        std::signal (SIGXFSZ, SIG_IGN);
        const rlimit size { 100, 100 };
        setrlimit (RLIMIT_FSIZE, &size);
        return saveGlobalSettings (settings) ? 1 : 0;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0) << "the save says it failed";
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
        ASSERT_EQ (mkfifo (file().getFullPathName().toRawUTF8(), 0644), 0);
    }
    else
    {
        ASSERT_EQ (symlink (GetParam().device, file().getFullPathName().toRawUTF8()), 0);
    }

    const auto before = NameState::of (file());

    const auto outcome = nemora::test::runGuarded ([this]
    {
        const auto loaded = load();
        settings.values[setting::windowWidth] = 900;
        const auto saved = saveGlobalSettings (settings);
        return loaded == defaults && ! saved ? 0 : 1;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0) << "defaults read, nothing written";
    EXPECT_TRUE (NameState::of (file()).isUntouchedSince (before));
}

INSTANTIATE_TEST_SUITE_P (Names, SettingsFileHazards,
                          ::testing::Values (HazardCase { "pipe", nullptr },
                                             HazardCase { "link_to_dev_zero", "/dev/zero" },
                                             HazardCase { "link_to_dev_urandom", "/dev/urandom" }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
