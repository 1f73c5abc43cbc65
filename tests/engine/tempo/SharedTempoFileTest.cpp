/*
 * Tests the file through which instances share their typed internal tempo. The checks cover where
 * the file lives, that setInternalBpm writes it with two decimals, and that every state load reads
 * it back whatever the state block holds. A missing, blocked, unparsable or special file gives the
 * 120 BPM fallback. A fixture with a scoped temporary home saves and restores processor state as a
 * host would. NameState snapshots show whether a call rewrote the file, which the two-instance
 * cases use to prove that one instance's saves never put back a tempo over another's typed one.
 */
#include "common/CaseName.h"
#include "common/FileChecks.h"
#include "common/GuardedChild.h"
#include "common/TestEnvironment.h"
#include "plugin/RarorAvezaAudioProcessor.h"
#include "engine/tempo/SharedTempoFile.h"
#include "platform/DataFolder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace nemora::test
{
namespace
{
class SharedTempo : public ::testing::Test
{
protected:
    // Declared before tempoFile because members are built in order, and getFile's path lies under
    // this home's config folder.
    ScopedTemporaryHome home;
    juce::File tempoFile = SharedTempoFile::getFile();

    // Clears reports left over from earlier tests, so that each test's counts of recordedReports
    // start at zero.
    void SetUp() override { clearRecordedReports(); }

    static juce::MemoryBlock save (RarorAvezaAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    static void load (RarorAvezaAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        // setStateInformation takes an int size, hence the cast.
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
};

TEST_F (SharedTempo, LivesInTheMakerFolderBesideTheProductFolders)
{
    EXPECT_EQ (tempoFile.getFileName(), "internalBPMShared.txt");
    EXPECT_EQ (tempoFile.getParentDirectory(), home.getConfigFolder().getChildFile ("Quenlor Data"));
}

TEST_F (SharedTempo, ATypedTempoIsWrittenWithTwoDecimalsAndAnotherInstanceLoadsIt)
{
    RarorAvezaAudioProcessor first, second;
    first.setInternalBpm (97.5f);

    // This block is loaded later into the second instance after its tempo has been set to 60, and
    // it still gives 97.5: the file sets the tempo, not the block.
    const auto block = save (first);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (tempoFile.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "97.50") << "no line end, no byte-order mark";

    // Any load reads the file, whatever the block holds.
    load (second, juce::MemoryBlock());
    EXPECT_FLOAT_EQ (second.internalBpm.load(), 97.5f);

    second.internalBpm = 60.0f;
    load (second, block);
    EXPECT_FLOAT_EQ (second.internalBpm.load(), 97.5f);
}

TEST_F (SharedTempo, MissingFileLoadsAsFallbackAndTheNextSaveRecreatesIt)
{
    RarorAvezaAudioProcessor processor;
    // The temporary home starts empty, so no file exists until a tempo is typed or saved.
    ASSERT_FALSE (tempoFile.exists());
    processor.setInternalBpm (133.0f);

    load (processor, save (processor));
    EXPECT_FLOAT_EQ (processor.internalBpm.load(), 133.0f);

    tempoFile.deleteFile();
    // With the file gone, a load falls back to 120. The save after it recreates the file from that
    // value and reports nothing.
    load (processor, juce::MemoryBlock());
    EXPECT_FLOAT_EQ (processor.internalBpm.load(), 120.0f);

    save (processor);
    EXPECT_EQ (tempoFile.loadFileAsString(), "120.00");
    EXPECT_TRUE (recordedReports().isEmpty());
}

TEST_F (SharedTempo, BlockedFolderIsReportedAtEverySaveUntilTheTempoIsWritten)
{
    // A file where the maker's folder should be: neither folder nor tempo file can be made.
    const auto blocker = home.getConfigFolder().getChildFile ("Quenlor Data");
    home.getConfigFolder().createDirectory();
    // A plain file at the folder's path means neither the folder nor the tempo file inside it can
    // be created.
    blocker.replaceWithText ("in the way");

    RarorAvezaAudioProcessor processor;
    // Cleared after construction, so the count starts at the typed tempo's failed write.
    clearRecordedReports();
    processor.setInternalBpm (90.0f);
    ASSERT_EQ (recordedReports().size(), 1) << "at the typed tempo's write";

    // The write stays pending: each save tries it again and adds one report, bringing the count to
    // 2 and then 3. The state block is still produced, more than nine bytes long.
    for (int i = 2; i <= 3; ++i)
    {
        const auto block = save (processor);
        EXPECT_GT (block.getSize(), 9u);
        ASSERT_EQ (recordedReports().size(), i);
        EXPECT_EQ (recordedReports().getLast().title, processor.dataFolderPath);
        EXPECT_EQ (recordedReports().getLast().message, "Cannot save internalBPMShared.txt");
    }

    // Once the folder can be made, the next save writes the tempo, and the one after nothing.
    blocker.deleteFile();
    save (processor);
    EXPECT_EQ (tempoFile.loadFileAsString(), "90.00");
    // Snapshot of the write that finally succeeded; the next save must leave it untouched and add
    // no report, so the count stays at 3.
    const auto written = NameState::of (tempoFile);
    save (processor);
    EXPECT_TRUE (NameState::of (tempoFile).isUntouchedSince (written));
    EXPECT_EQ (recordedReports().size(), 3);
}

TEST_F (SharedTempo, FolderInPlaceOfTheFileLoadsAsFallbackAndSavesSilently)
{
    // JUCE would replace an empty folder by the file; one with contents stays.
    tempoFile.getChildFile ("keep.txt").create();
    RarorAvezaAudioProcessor processor;
    processor.setInternalBpm (90.0f);

    // The save tries to write 90 over a folder that cannot be replaced.
    save (processor);
    load (processor, juce::MemoryBlock());

    // A folder is not read as a tempo, so the load gives the fallback 120, not the 90 that was
    // typed.
    EXPECT_FLOAT_EQ (processor.internalBpm.load(), 120.0f);
    EXPECT_TRUE (recordedReports().isEmpty()) << "a failed write is not reported";
}

//==============================================================================
// Two instances: the file carries the tempo one of them typed, and the other's state calls
// never put back a tempo it did not change.

namespace
{
// One of four histories of instance A, crossed from the two flags. In every case B types 90 in the
// middle.
struct OtherInstanceCase
{
    const char* name;
    bool otherTypedBefore;   // A typed a tempo of its own before B typed 90
    bool otherLoadsState;    // A's host restores a state after B typed
};

void PrintTo (const OtherInstanceCase& c, std::ostream* os) { *os << c.name; }

class SharedTempoTwoInstances : public SharedTempo, public ::testing::WithParamInterface<OtherInstanceCase> {};
} // namespace

TEST_P (SharedTempoTwoInstances, TheOthersStateSavesLeaveTheTypedTempo)
{
    const auto& c = GetParam();
    RarorAvezaAudioProcessor a, b;
    // A's first load takes whatever the file holds; with no file yet that is the fallback.
    load (a, juce::MemoryBlock());

    if (c.otherTypedBefore)
        a.setInternalBpm (100.0f);

    b.setInternalBpm (90.0f);
    ASSERT_EQ (tempoFile.loadFileAsString(), "90.00");
    // Every later check compares the file with this snapshot, so any rewrite by A or by the fresh
    // instance fails the test, even one with the same text.
    const auto typed = NameState::of (tempoFile);

    if (c.otherLoadsState)
    {
        load (a, save (a));
        // A's load reads the file, so A now holds B's 90, and its later saves must still leave the
        // file alone.
        EXPECT_FLOAT_EQ (a.internalBpm.load(), 90.0f);
    }

    // A host saves often; the standalone saves once as it quits.
    for (int i = 0; i < 3; ++i)
        save (a);

    // A plug-in loaded afresh whose host saves its state before restoring any.
    RarorAvezaAudioProcessor fresh;
    // An instance that never loaded a state must not write its start tempo over the typed one.
    save (fresh);

    EXPECT_TRUE (NameState::of (tempoFile).isUntouchedSince (typed)) << tempoFile.loadFileAsString();
    EXPECT_TRUE (recordedReports().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (Instances, SharedTempoTwoInstances,
                          ::testing::Values (OtherInstanceCase { "OtherAtItsStartTempo", false, false },
                                             OtherInstanceCase { "OtherTypedEarlier", true, false },
                                             OtherInstanceCase { "OtherRestoresAState", false, true },
                                             OtherInstanceCase { "OtherTypedEarlierThenRestores", true, true }),
                          CaseName());

TEST_F (SharedTempo, ATypedTempoIsWrittenOnceWhenItChanges)
{
    RarorAvezaAudioProcessor processor;
    processor.setInternalBpm (90.0f);
    const auto first = NameState::of (tempoFile);
    ASSERT_EQ (first.bytes.toString(), "90.00");

    save (processor);
    save (processor);
    // Typing the tempo the file already holds writes nothing.
    processor.setInternalBpm (90.0f);
    EXPECT_TRUE (NameState::of (tempoFile).isUntouchedSince (first)) << "neither the saves nor the same tempo again wrote it";

    processor.setInternalBpm (95.0f);
    const auto second = NameState::of (tempoFile);
    EXPECT_EQ (second.bytes.toString(), "95.00");
    // A different inode shows that a new file took the name.
    EXPECT_NE (second.info.st_ino, first.info.st_ino) << "written";

    save (processor);
    EXPECT_TRUE (NameState::of (tempoFile).isUntouchedSince (second));
}

TEST_F (SharedTempo, AMissingFileIsMadeOnlyWhereNoOtherInstanceMadeItFirst)
{
    // A's load finds no file and takes 120; B types 90 before A's next save.
    RarorAvezaAudioProcessor a, b;
    // A's load finds no file and takes 120. A's later save must not create a file over B's typed
    // 90.
    load (a, juce::MemoryBlock());
    ASSERT_FLOAT_EQ (a.internalBpm.load(), 120.0f);

    b.setInternalBpm (90.0f);
    const auto typed = NameState::of (tempoFile);
    save (a);

    EXPECT_TRUE (NameState::of (tempoFile).isUntouchedSince (typed)) << tempoFile.loadFileAsString();
}

//==============================================================================
struct TempoTextCase
{
    const char* name;
    const char* text;
    float expected;
};

void PrintTo (const TempoTextCase& c, std::ostream* os) { *os << c.name; }

class TempoFileText : public SharedTempo, public ::testing::WithParamInterface<TempoTextCase> {};

TEST_P (TempoFileText, ReadsAFiniteTempoAboveZeroOrTheFallback)
{
    // create comes first so that the parent folder exists before the text goes in.
    tempoFile.create();
    tempoFile.replaceWithText (GetParam().text);

    // As the cases show, read takes a leading number after blanks and ignores what follows. It
    // gives the fallback unless that number is finite and above zero: "0.01" is kept, while "1e40"
    // overflows a float and reads 120.
    EXPECT_FLOAT_EQ (SharedTempoFile::read (tempoFile), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (
    Texts, TempoFileText,
    ::testing::Values (TempoTextCase { "two_decimals", "97.50", 97.5f },
                       TempoTextCase { "leading_blanks_and_line_end", "  88.25\r\n", 88.25f },
                       TempoTextCase { "number_then_text", "140bpm", 140.0f },
                       TempoTextCase { "tiny_but_positive", "0.01", 0.01f },
                       TempoTextCase { "empty", "", 120.0f },
                       TempoTextCase { "no_number", "fast", 120.0f },
                       TempoTextCase { "zero", "0.00", 120.0f },
                       TempoTextCase { "negative", "-90", 120.0f },
                       TempoTextCase { "overflows_a_float", "1e40", 120.0f },
                       TempoTextCase { "infinity", "inf", 120.0f },
                       TempoTextCase { "not_a_number", "nan", 120.0f }),
    CaseName());

// The path the tempo file's symbolic link points to; nullptr makes the tempo file a named pipe
// instead.
struct TempoHazardCase
{
    const char* name;
    const char* device;   // nullptr: a pipe
};

void PrintTo (const TempoHazardCase& c, std::ostream* os) { *os << c.name; }

class TempoFileHazards : public SharedTempo, public ::testing::WithParamInterface<TempoHazardCase> {};

TEST_P (TempoFileHazards, AreNeitherWaitedOnNorReadNorReplaced)
{
    // mkfifo and symlink do not create parent folders, so the folder must exist first.
    ASSERT_TRUE (tempoFile.getParentDirectory().createDirectory());

    if (GetParam().device == nullptr)
    {
        ASSERT_EQ (mkfifo (tempoFile.getFullPathName().toRawUTF8(), 0644), 0);
    }
    else
    {
        ASSERT_EQ (symlink (GetParam().device, tempoFile.getFullPathName().toRawUTF8()), 0);
    }

    RarorAvezaAudioProcessor processor;

    // A state load reads the file and a state save writes it, as a host's calls do.
    const auto outcome = runGuarded ([&processor]
    {
        // Set to 90 first, so that a value of 120 after the load can only come from the fallback.
        processor.internalBpm = 90.0f;
        load (processor, juce::MemoryBlock());
        const auto readFallback = processor.internalBpm.load() == SharedTempoFile::fallbackBpm;

        processor.setInternalBpm (90.0f);
        save (processor);
        // Exits 0 only if the load gave the fallback and a direct write to the path fails; any
        // other result gives 1.
        return readFallback && ! SharedTempoFile::write (SharedTempoFile::getFile(), 90.0f) ? 0 : 1;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0) << "120 BPM read, nothing written";

    struct stat info {};
    // lstat inspects the name itself, not what it points to: it must still be a pipe or a link,
    // not replaced by a regular file.
    ASSERT_EQ (lstat (tempoFile.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & S_IFMT, GetParam().device == nullptr ? (unsigned) S_IFIFO : (unsigned) S_IFLNK);
    EXPECT_TRUE (recordedReports().isEmpty()) << "the file exists: a failed rewrite is not reported";
}

INSTANTIATE_TEST_SUITE_P (Names, TempoFileHazards,
                          ::testing::Values (TempoHazardCase { "pipe", nullptr },
                                             TempoHazardCase { "link_to_dev_zero", "/dev/zero" },
                                             TempoHazardCase { "link_to_dev_urandom", "/dev/urandom" }),
                          CaseName());

TEST_F (SharedTempo, ALinkStaysALinkAndItsFileGetsTheTempo)
{
    // A target outside the data folder, under the temporary home.
    const auto elsewhere = home.getHome().getChildFile ("synced/tempo.txt");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory());
    ASSERT_TRUE (elsewhere.replaceWithText ("100.00"));
    ASSERT_TRUE (tempoFile.getParentDirectory().createDirectory());
    ASSERT_EQ (symlink (elsewhere.getFullPathName().toRawUTF8(), tempoFile.getFullPathName().toRawUTF8()), 0);

    RarorAvezaAudioProcessor processor;
    load (processor, juce::MemoryBlock());
    EXPECT_FLOAT_EQ (processor.internalBpm.load(), 100.0f);

    processor.setInternalBpm (97.5f);

    // The write goes through the link. The name stays a link, the target gets the new text, and
    // the target's folder holds only that one file.
    EXPECT_TRUE (tempoFile.isSymbolicLink());
    EXPECT_EQ (elsewhere.loadFileAsString(), "97.50");
    EXPECT_EQ (elsewhere.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (SharedTempo, FormatsWithTwoDecimals)
{
    EXPECT_EQ (SharedTempoFile::format (120.0f), "120.00");
    EXPECT_EQ (SharedTempoFile::format (97.5f), "97.50");
    // Rounds to two decimals: 33.333 gives "33.33".
    EXPECT_EQ (SharedTempoFile::format (33.333f), "33.33");
}
} // namespace
} // namespace nemora::test
