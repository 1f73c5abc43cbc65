// Links followed as the system follows them: a relative link is read from the real place of the
// folder that holds it, so ".." steps out of that folder, never out of the path the link was
// reached by. Reads, writes and the name a write resolves to all go where the system goes.

#include "common/CaseName.h"
#include "common/TestEnvironment.h"
#include "platform/FileKind.h"
#include "platform/FileReading.h"
#include "platform/FileWriting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include <unistd.h>

namespace nemora::test
{
namespace
{
/** A layout of folders and links under the home folder, the name a program is given, and the
    file the system reaches by it (paths relative to the home folder). */
struct LinkCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;   // link, its text
    const char* given;
    const char* reached;
};

void PrintTo (const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkLayouts : public ::testing::TestWithParam<LinkCase>
{
protected:
    ScopedTemporaryHome home;

    juce::File at (const char* path) const { return home.getHome().getChildFile (path); }

    void SetUp() override
    {
        for (const auto* folder : { "real/presets", "real/shared", "rl", "dotfiles" })
            at (folder).createDirectory();

        at ("real/shared/Settings.xml").replaceWithText ("old");

        for (const auto& [link, text] : GetParam().links)
            ASSERT_EQ (symlink (text, at (link).getFullPathName().toRawUTF8()), 0) << link;
    }
};

TEST_P (LinkLayouts, LeadWhereTheSystemGoes)
{
    const auto given = at (GetParam().given);
    const auto reached = at (GetParam().reached);

    EXPECT_EQ (quenlor::platform::resolveLinks (given), reached);

    // What the system itself reads there.
    ASSERT_EQ (given.loadFileAsString(), "old");
    const auto read = quenlor::platform::readRegularFile (given, 1024);
    EXPECT_EQ (read.bytes.toString(), "old");

    ASSERT_EQ (quenlor::platform::writeFileContent (given, juce::MemoryBlock ("new", 3)), quenlor::platform::FileWriteStatus::written);
    EXPECT_EQ (reached.loadFileAsString(), "new");
    EXPECT_TRUE (given.isSymbolicLink()) << "the link stays a link";
    EXPECT_FALSE (at ("rl/shared").exists()) << "nothing is made where the text of the path points";
    EXPECT_FALSE (at ("shared").exists());
}

// As GNU stow makes them: "rl/presets" is a link to "real/presets", and "Settings.xml" there
// links to "../shared/Settings.xml".
INSTANTIATE_TEST_SUITE_P (
    Layouts, LinkLayouts,
    ::testing::Values (
        LinkCase { "dot_dot_through_a_linked_folder",
                   { { "rl/presets", "../real/presets" }, { "real/presets/Settings.xml", "../shared/Settings.xml" } },
                   "rl/presets/Settings.xml", "real/shared/Settings.xml" },
        LinkCase { "dot_dot_in_a_plain_folder",
                   { { "real/presets/Settings.xml", "../shared/Settings.xml" } },
                   "real/presets/Settings.xml", "real/shared/Settings.xml" },
        LinkCase { "a_chain_through_a_linked_folder",
                   { { "rl/presets", "../real/presets" }, { "real/presets/Settings.xml", "../presets/Middle.xml" },
                     { "real/presets/Middle.xml", "../shared/./Settings.xml" } },
                   "rl/presets/Settings.xml", "real/shared/Settings.xml" },
        LinkCase { "a_link_into_a_linked_folder",
                   { { "dotfiles/link", "../real/shared" }, { "real/presets/Settings.xml", "../../dotfiles/link/Settings.xml" } },
                   "real/presets/Settings.xml", "real/shared/Settings.xml" }),
    CaseName());
} // namespace
} // namespace nemora::test
