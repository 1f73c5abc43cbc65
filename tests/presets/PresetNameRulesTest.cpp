// The file names that new presets get from their names, and the names that are refused with a
// reason: control characters, a leading '~' or '.', names of dots alone, characters no file
// name may hold. Each expected file name is worked out by hand from the rules: remove
// "#@,;:<>*^|?\/ and control characters (the latter become blanks), then drop blanks, '~' and '.'
// at the start and blanks at the end.

#include "common/CaseName.h"
#include "common/PresetTestFiles.h"
#include "common/TestEnvironment.h"
#include "presets/PresetFolders.h"

#include <gtest/gtest.h>

#include <ostream>

namespace nemora::test
{
namespace
{
enum class Refusal
{
    none,
    noName,
    noFileName
};

struct NameCase
{
    const char* name;
    const char* typed;   // UTF-8
    const char* fileName;
    Refusal refusal;
};

void PrintTo (const NameCase& c, std::ostream* os) { *os << c.name; }

class PresetNameRules : public ::testing::TestWithParam<NameCase> {};

TEST_P (PresetNameRules, GiveAVisibleFileNameOrSayWhyNot)
{
    const auto& c = GetParam();
    const auto typed = juce::String::fromUTF8 (c.typed);

    EXPECT_EQ (quenlor::legalPresetFileName (typed), juce::String::fromUTF8 (c.fileName));

    const auto why = quenlor::whyPresetNameIsRefused (typed);

    switch (c.refusal)
    {
        case Refusal::none:       EXPECT_EQ (why, ""); break;
        case Refusal::noName:     EXPECT_EQ (why, "A preset needs a name"); break;
        case Refusal::noFileName: EXPECT_EQ (why, "This name makes no file name: add a letter or a digit"); break;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Names, PresetNameRules,
    ::testing::Values (
        NameCase { "plain", "Deep Bass", "Deep Bass", Refusal::none },
        NameCase { "blanks_at_the_ends", "  Pad  ", "Pad", Refusal::none },
        NameCase { "any_script", "\xc3\xa9t\xc3\xa9 \xe9\x9f\xb3", "\xc3\xa9t\xc3\xa9 \xe9\x9f\xb3", Refusal::none },
        NameCase { "empty", "", "", Refusal::noName },
        NameCase { "blanks_only", "   ", "", Refusal::noName },
        NameCase { "tab_and_new_line_only", "\t\r\n", "", Refusal::noName },
        NameCase { "tilde_only", "~", "", Refusal::noFileName },
        NameCase { "illegal_characters_only", "<>:\"|?*#@,;^", "", Refusal::noFileName },
        NameCase { "slashes_and_tildes", "~/\\~", "", Refusal::noFileName },
        NameCase { "control_characters_only", "\x01\x1b\x7f\xc2\x90", "", Refusal::noFileName },
        NameCase { "dot", ".", "", Refusal::noFileName },
        NameCase { "dot_dot", "..", "", Refusal::noFileName },
        NameCase { "dots_and_blanks", ". . .", "", Refusal::noFileName },
        NameCase { "control_characters_become_blanks", "Ctl\x01" "A\tB\x1b" "C D", "Ctl A B C D", Refusal::none },
        NameCase { "line_separator", "A\xe2\x80\xa8" "B", "A B", Refusal::none },
        NameCase { "hidden_file", ".hidden", "hidden", Refusal::none },
        NameCase { "parent_folder", "../../elsewhere/x", "elsewherex", Refusal::none },
        NameCase { "home_folder", "~/x", "x", Refusal::none },
        NameCase { "tilde_blank_dot", "~ .x", "x", Refusal::none },
        NameCase { "dots_inside_and_at_the_end", "a.b.", "a.b.", Refusal::none },
        NameCase { "tilde_inside", "a~b", "a~b", Refusal::none },
        NameCase { "illegal_characters_removed", "a<b>c", "abc", Refusal::none }),
    CaseName());

TEST (PresetNameRulesInAFolder, NeverMakeAHiddenFileOrLeaveTheFolder)
{
    ScopedTemporaryHome home;
    const auto folder = makeProductFolder();

    for (const auto* name : { "..x", "\x01.x", "~/.x", "../x", ". x" })
    {
        const auto file = quenlor::getNewPresetFile (folder, name);
        EXPECT_EQ (file.getParentDirectory(), folder) << name;
        EXPECT_EQ (file.getFileName(), "x.xml") << name;
    }

    EXPECT_EQ (quenlor::getNewPresetFile (folder, ".hidden").getFileName(), "hidden.xml");
}
} // namespace
} // namespace nemora::test
