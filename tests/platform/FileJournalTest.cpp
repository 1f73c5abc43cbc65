// A write in place that a crash cut off: the copy of the file's old bytes beside it is the mark.
// Whoever reads the file next (a read, a read through a link, the listing of its folder, a save)
// puts the old bytes back in place, so that the file keeps its other names, mode and owner, and
// removes the copy; a copy that a live writer holds, or that has no file to go back to, stays.

#include "presets/PresetFileStates.h"

#include "common/CaseName.h"
#include "common/TestEnvironment.h"
#include "platform/FileJournal.h"
#include "platform/FileNames.h"
#include "platform/FileReading.h"
#include "platform/FileWriting.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace nemora::test
{
namespace
{
using quenlor::platform::FileWriteStatus;

const juce::MemoryBlock oldBytes ("<Nemora>the old preset, whole</Nemora>", 38);
const juce::MemoryBlock newBytes ("<Nemora>new</Nemora>", 20);

/** The new bytes written over the start of the old, as a write cut off before its truncation
    leaves them. */
juce::MemoryBlock tornBytes()
{
    juce::MemoryBlock torn (oldBytes);
    torn.copyFrom (newBytes.getData(), 0, newBytes.getSize());
    return torn;
}

class UnfinishedWrite : public ::testing::Test
{
public:
    ScopedTemporaryHome home;
    juce::File folder = home.getHome().getChildFile ("presets");
    juce::File elsewhere = home.getHome().getChildFile ("elsewhere");
    juce::File file = folder.getChildFile ("Pad.xml");
    juce::File copy = folder.getChildFile (quenlor::platform::hiddenNames::forOldBytes ("Pad.xml"));

    void SetUp() override
    {
        folder.createDirectory();
        elsewhere.createDirectory();
        file.replaceWithData (oldBytes.getData(), oldBytes.getSize());
        ASSERT_EQ (link (file.getFullPathName().toRawUTF8(), elsewhere.getChildFile ("Pad.xml").getFullPathName().toRawUTF8()), 0);
        setMode (file, 0640);

        if (geteuid() == 0)
        {
            ASSERT_EQ (chown (file.getFullPathName().toRawUTF8(), 12345, 12346), 0);
        }
    }

    /** What a writer that died between its first byte and its truncation leaves. */
    void leaveUnfinished (const juce::MemoryBlock& fileBytes)
    {
        copy.replaceWithData (oldBytes.getData(), oldBytes.getSize());
        const auto fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (pwrite (fd, fileBytes.getData(), fileBytes.getSize(), 0), (ssize_t) fileBytes.getSize());
        close (fd);
    }

    /** The file with its bytes, but written at another time. */
    static FileState apartFromItsTime (FileState state, const FileState& other)
    {
        state.modifiedNs = other.modifiedNs;
        return state;
    }
};

//==============================================================================
struct ReaderCase
{
    const char* name;
    std::function<void (UnfinishedWrite&)> read;
};

void PrintTo (const ReaderCase& c, std::ostream* os) { *os << c.name; }

class UnfinishedWriteReaders : public UnfinishedWrite, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P (UnfinishedWriteReaders, PutTheOldBytesBackInPlace)
{
    const auto before = stateOf (file);
    leaveUnfinished (tornBytes());

    GetParam().read (*this);

    EXPECT_EQ (apartFromItsTime (stateOf (file), before), before) << "the same file with its old bytes, names, mode and owner";
    EXPECT_EQ (stateOf (elsewhere.getChildFile ("Pad.xml")).bytes, oldBytes);
    EXPECT_FALSE (copy.exists());
}

INSTANTIATE_TEST_SUITE_P (
    Readers, UnfinishedWriteReaders,
    ::testing::Values (
        ReaderCase { "a_read", [] (UnfinishedWrite& w)
                     { EXPECT_EQ (quenlor::platform::readRegularFile (w.file, 1024).bytes, oldBytes); } },
        ReaderCase { "a_read_through_a_link_in_another_folder", [] (UnfinishedWrite& w)
                     {
                         const auto link = w.home.getHome().getChildFile ("Fav.xml");
                         ASSERT_TRUE (makeLink (link, w.file));
                         EXPECT_EQ (quenlor::platform::readRegularFile (link, 1024).bytes, oldBytes);
                     } },
        ReaderCase { "the_listing_of_its_folder", [] (UnfinishedWrite& w) { quenlor::platform::recoverUnfinishedWrites (w.folder); } }),
    CaseName());

//==============================================================================
TEST_F (UnfinishedWrite, IsPutBackBeforeASaveChecksTheFile)
{
    leaveUnfinished (tornBytes());

    // The save expects what was read before the crash: the old bytes.
    EXPECT_EQ (quenlor::platform::replaceFileContent (file, newBytes, quenlor::platform::ContentStamp::of (oldBytes)),
               FileWriteStatus::written);
    EXPECT_EQ (stateOf (file).bytes, newBytes);
    EXPECT_EQ (stateOf (file).links, 2u);
    EXPECT_FALSE (copy.exists());
}

TEST_F (UnfinishedWrite, ThatALiveWriterHoldsIsLeftToIt)
{
    leaveUnfinished (tornBytes());
    const auto held = open (copy.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (held, 0);
    ASSERT_EQ (flock (held, LOCK_EX | LOCK_NB), 0);
    const auto before = statesOf (folder);

    quenlor::platform::readRegularFile (file, 1024);
    quenlor::platform::recoverUnfinishedWrites (folder);
    EXPECT_EQ (quenlor::platform::writeFileContent (file, newBytes), FileWriteStatus::busy) << "another program is saving it";

    EXPECT_EQ (statesOf (folder), before);
    close (held);
}

TEST_F (UnfinishedWrite, ThatNeverChangedTheFileLeavesItUntouched)
{
    leaveUnfinished (oldBytes);
    const auto before = stateOf (file);

    quenlor::platform::readRegularFile (file, 1024);

    EXPECT_EQ (stateOf (file), before) << "not even written with the same bytes";
    EXPECT_FALSE (copy.exists());
}

TEST_F (UnfinishedWrite, WhoseFileIsGoneKeepsItsCopy)
{
    leaveUnfinished (tornBytes());
    file.deleteFile();
    const auto before = statesOf (folder);

    quenlor::platform::recoverUnfinishedWrites (folder);
    quenlor::platform::readRegularFile (file, 1024);

    EXPECT_EQ (statesOf (folder), before) << "the only copy of the old bytes is never removed";
}

TEST_F (UnfinishedWrite, LeavesItsTemporaryFileToBeRemovedByTheNextRead)
{
    const auto shared = home.getHome().getChildFile ("shared");
    shared.createDirectory();
    const auto target = shared.getChildFile ("Target.xml");
    target.replaceWithData (oldBytes.getData(), oldBytes.getSize());
    const auto link = folder.getChildFile ("Linked.xml");
    ASSERT_TRUE (makeLink (link, target));

    const auto dead = shared.getChildFile (quenlor::platform::hiddenNames::forReplacement ("Target.xml"));
    dead.replaceWithData (newBytes.getData(), newBytes.getSize());

    EXPECT_EQ (quenlor::platform::readRegularFile (link, 1024).bytes, oldBytes);
    EXPECT_FALSE (dead.exists());
    EXPECT_EQ (shared.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}
} // namespace
} // namespace nemora::test
