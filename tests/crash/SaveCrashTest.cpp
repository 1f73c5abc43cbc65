// Every save path of the instrument killed at each of its system calls: the built program
// (NemoraSaveStep) makes one save while strace, attached to the save alone, counts its system
// calls and kills it at the chosen one; then the instrument starts again on the same files, as
// it would after the crash. After that start every file holds its old or its new bytes, with
// its mode, owner, kind, link target and number of names, and nothing else is left in any
// folder the save touched. A failure in place of the kill (an I/O error at any one call, a full
// disk, a read-only file system, a file system without the calls that make a name exclusively)
// leaves the old files and says why, or writes the new ones and says so.

#include "common/CaseName.h"
#include "common/PresetListWait.h"
#include "common/PresetTestFiles.h"
#include "common/TestEnvironment.h"
#include "editor/settings/StructSetting.h"
#include "plugin/RarorAvezaAudioProcessor.h"
#include "presets/PresetFileStates.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <map>
#include <set>
#include <ostream>
#include <vector>

namespace nemora::test
{
namespace
{
using quenlor::PresetWriteResult;

const juce::File saveStep { NEMORA_SAVE_STEP };
constexpr const char* saveMarker = "/nemora-save-step-begins";

/** A file as the crash may leave it: the inode and the modification time may change, nothing
    else. */
struct Kept
{
    juce::MemoryBlock bytes;
    unsigned mode = 0, kind = 0, uid = 0, gid = 0;
    unsigned long links = 0;
    juce::String linkTarget;

    explicit Kept (const FileState& s)
        : bytes (s.bytes), mode (s.mode), kind (s.kind), uid (s.uid), gid (s.gid), links (s.links), linkTarget (s.linkTarget)
    {
    }

    bool operator== (const Kept& o) const
    {
        return bytes == o.bytes && mode == o.mode && kind == o.kind && uid == o.uid && gid == o.gid && links == o.links
            && linkTarget == o.linkTarget;
    }
};

using Files = std::map<juce::String, Kept>;

/** One system call of the save: its name and how many times the save has made it so far. */
struct SystemCall
{
    juce::String name;
    int count;
    juce::String text;

    juce::String describe() const { return name + " #" + juce::String (count); }
};

struct SaveRun
{
    int exitCode = -1;
    juce::String trace;
};

//==============================================================================
struct SavePath
{
    const char* name;
    const char* operation;
    const char* argument;
};

void PrintTo (const SavePath& p, std::ostream* os) { *os << p.name; }

/** The files of a save and the runs of NemoraSaveStep on them. */
class SaveRuns : public ::testing::Test
{
protected:
    ScopedTemporaryHome home;
    juce::File folder = makeProductFolder();
    juce::File elsewhere = home.getHome().getChildFile ("elsewhere");
    juce::File shared = home.getHome().getChildFile ("shared");
    juce::File dotfiles = home.getHome().getChildFile ("dotfiles");
    juce::File traceFile = home.getHome().getChildFile ("trace.log");

    juce::String strace;

    void SetUp() override { strace = findStrace(); }

    static juce::String findStrace()
    {
        for (const auto* path : { "/usr/bin/strace", "/bin/strace", "/usr/local/bin/strace" })
            if (juce::File (path).existsAsFile())
                return path;

        return {};
    }

    /** The user's files as the save finds them: a plain preset, one with a second name in
        another folder, a link into a shared folder, and the interface settings linked in from
        a folder of dotfiles. Each preset's notes are long, so that the update shortens it. */
    void makeFiles()
    {
        for (const auto& f : { folder, elsewhere, shared, dotfiles })
        {
            f.deleteRecursively();
            f.createDirectory();
        }

        const auto notes = juce::String::repeatedString ("long notes ", 400);
        writeTestPreset (folder, "Plain.xml", TestPreset ("Plain", "Keys", "Anna", notes).withValue ("ps1", "0.25"));
        const auto hard = writeTestPreset (folder, "Hard.xml", TestPreset ("Hard", "Keys", "Anna", notes).withValue ("ps1", "0.25"));
        ::link (hard.getFullPathName().toRawUTF8(), elsewhere.getChildFile ("Hard.xml").getFullPathName().toRawUTF8());
        const auto target = writeTestPreset (shared, "Target.xml", TestPreset ("Linked", "Keys", "Anna", notes).withValue ("ps1", "0.25"));
        makeLink (folder.getChildFile ("Linked.xml"), target);
        setMode (hard, 0640);

        dotfiles.getChildFile ("Settings.xml").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ALLSETTINGS>\r\n"
                                                               "  <SETTING ID=\"glb_col\" Value=\"1\">Set Colours</SETTING>\r\n"
                                                               "</ALLSETTINGS>\r\n");
        makeLink (folder.getChildFile ("Settings.xml"), dotfiles.getChildFile ("Settings.xml"));
    }

    Files files() const
    {
        Files all;

        for (const auto& f : { folder, elsewhere, shared, dotfiles })
            for (const auto& [name, state] : statesOf (f))
                all.emplace (f.getFileName() + "/" + name, Kept (state));

        return all;
    }

    /** Runs the save, under strace when `straceOptions` are given. */
    SaveRun runSave (const SavePath& path, const juce::StringArray& straceOptions = {}) const
    {
        juce::StringArray command { saveStep.getFullPathName(), path.operation, path.argument };

        if (! straceOptions.isEmpty())
        {
            command.addArray ({ "--", strace, "-qq", "-o", traceFile.getFullPathName() });
            command.addArray (straceOptions);
        }

        traceFile.deleteFile();

        juce::ChildProcess process;
        SaveRun run;

        if (! process.start (command, 0))
            return run;

        // Far more than a save takes, even on a busy machine.
        if (! process.waitForProcessToFinish (120000))
        {
            process.kill();
            return run;
        }

        run.exitCode = (int) process.getExitCode();
        run.trace = traceFile.loadFileAsString();
        return run;
    }

    /** The save's system calls that touch files or descriptors, in order, from the first one
        of the save. Memory mappings are left out: how many the allocator makes depends on what
        the program did before. */
    static std::vector<SystemCall> systemCallsOf (const juce::String& trace)
    {
        std::vector<SystemCall> calls;
        std::map<juce::String, int> counts;
        auto begun = false;

        for (const auto& call : juce::StringArray::fromLines (trace))
        {
            begun = begun || call.contains (saveMarker);

            if (! begun || call.startsWith ("+++") || call.startsWith ("---") || ! call.containsChar ('('))
                continue;

            const auto name = call.upToFirstOccurrenceOf ("(", false, false);
            const auto count = ++counts[name];

            if (! name.startsWith ("mmap") && name != "munmap" && name != "mprotect" && name != "madvise")
                calls.push_back ({ name, count, call });
        }

        return calls;
    }

    /** The instrument starting again on the files, as after the crash: the folder listed and
        its presets read, and the interface settings read. */
    void startAgain() const
    {
        RarorAvezaAudioProcessor processor;
        EXPECT_TRUE (waitForPresetList (processor.presetManager));
        StructSetting settings;
        settings.folder = folder.getFullPathName();
        loadGlobalSettings (settings);
    }

    /** What is wrong with `now`: a file that holds neither its old nor its new state, or a file
        that was in neither. */
    static juce::StringArray wrongFiles (const Files& now, const Files& before, const Files& after)
    {
        juce::StringArray wrong;
        std::set<juce::String> names;

        for (const auto* files : { &now, &before, &after })
            for (const auto& entry : *files)
                names.insert (entry.first);

        for (const auto& name : names)
        {
            const auto is = [&name] (const Files& files, const Files& other)
            {
                const auto a = files.find (name), b = other.find (name);
                return a == files.end() ? b == other.end() : (b != other.end() && a->second == b->second);
            };

            if (! is (now, before) && ! is (now, after))
                wrong.add (name);
        }

        return wrong;
    }

    /** The files with a new preset's numbered name as the name asked for: a name that the
        system could not look at counts as taken, and the next number serves. */
    static Files withNewNamesAsAsked (const Files& all)
    {
        Files renamed;

        for (const auto& [name, kept] : all)
        {
            const auto numbered = name.startsWith ("Nemora/Fresh(") && name.endsWith (").xml");
            renamed.emplace (numbered ? juce::String ("Nemora/Fresh.xml") : name, kept);
        }

        return renamed;
    }

    /** The files before and after the save made without any fault. */
    std::pair<Files, Files> referenceSave (const SavePath& path)
    {
        makeFiles();
        const auto before = files();
        const auto run = runSave (path);
        EXPECT_EQ (run.exitCode, 0) << "the save itself works";
        return { before, files() };
    }

    /** The save's system calls, from a run on fresh files. */
    std::vector<SystemCall> systemCallsOfTheSave (const SavePath& path)
    {
        makeFiles();
        return systemCallsOf (runSave (path, { "-e", "trace=%file,%desc" }).trace);
    }

    /** A save run on fresh files with `what` done to one system call, and the next start. */
    SaveRun runWith (const SavePath& path, const SystemCall& call, const juce::String& what)
    {
        makeFiles();
        const auto run = runSave (path, { "-e", "trace=" + call.name,
                                          "-e", "inject=" + call.name + ":" + what + ":when=" + juce::String (call.count) });
        startAgain();
        return run;
    }
};

const auto savePaths = ::testing::Values (SavePath { "update_of_a_plain_preset", "update", "Plain.xml" },
                                          SavePath { "update_of_a_hard_linked_preset", "update", "Hard.xml" },
                                          SavePath { "update_of_a_linked_preset", "update", "Linked.xml" },
                                          SavePath { "save_new", "save-new", "Fresh" },
                                          SavePath { "bulk_edit", "bulk-edit", "Plain.xml" },
                                          SavePath { "settings", "settings", "-" });

class SavePaths : public SaveRuns, public ::testing::WithParamInterface<SavePath> {};

TEST_P (SavePaths, LeaveEveryFileOldOrNewAfterTheNextStartWhereverTheyAreKilled)
{
    ASSERT_TRUE (strace.isNotEmpty()) << "the crash test needs strace (scripts/packages.txt)";
    const auto [before, after] = referenceSave (GetParam());
    ASSERT_NE (before, after) << "the save changes something";

    const auto calls = systemCallsOfTheSave (GetParam());
    ASSERT_GT (calls.size(), 10u) << "the save's system calls were found";

    juce::StringArray failures;

    for (const auto& call : calls)
    {
        const auto run = runWith (GetParam(), call, "signal=KILL");

        if (run.exitCode != 128 + SIGKILL || ! run.trace.contains ("+++ killed by SIGKILL +++"))
            failures.add ("the save was not killed at " + call.describe() + " (exit " + juce::String (run.exitCode) + ")");
        else if (const auto wrong = wrongFiles (files(), before, after); ! wrong.isEmpty())
            failures.add ("killed at " + call.describe() + ": " + wrong.joinIntoString (", ") + " neither old nor new");
    }

    std::cout << GetParam().name << ": killed at " << calls.size() << " system calls, " << failures.size()
              << " left a file wrong" << std::endl;
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("\n");
}

TEST_P (SavePaths, WriteWhatTheySayTheyWroteWhereverASystemCallFails)
{
    ASSERT_TRUE (strace.isNotEmpty()) << "the crash test needs strace (scripts/packages.txt)";
    const auto [before, after] = referenceSave (GetParam());
    juce::StringArray failures;

    for (const auto& call : systemCallsOfTheSave (GetParam()))
    {
        const auto run = runWith (GetParam(), call, "error=EIO");
        const auto written = run.exitCode == 0;
        const auto wrong = wrongFiles (withNewNamesAsAsked (files()), written ? after : before, written ? after : before);

        if (run.exitCode < 0 || run.exitCode >= 125)
            failures.add ("the save did not end at a failed " + call.describe() + " (exit " + juce::String (run.exitCode) + ")");
        else if (! wrong.isEmpty())
            failures.add ("a failed " + call.describe() + (written ? " said written" : " said not written") + ", but "
                          + wrong.joinIntoString (", ") + " do not hold that");
    }

    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (Paths, SavePaths, savePaths, CaseName());

//==============================================================================
/** A failure of the system that a save meets, and what the user is told. */
struct FailureCase
{
    const char* name;
    SavePath path;
    const char* call;           // the system call that fails ...
    const char* argumentText;   // ... the first time its text holds this
    const char* error;
    PresetWriteResult told;
};

void PrintTo (const FailureCase& c, std::ostream* os) { *os << c.name; }

class SaveFailures : public SaveRuns, public ::testing::WithParamInterface<FailureCase> {};

TEST_P (SaveFailures, LeaveTheOldFilesAndSayWhy)
{
    ASSERT_TRUE (strace.isNotEmpty()) << "the crash test needs strace (scripts/packages.txt)";
    const auto& c = GetParam();
    const auto [before, after] = referenceSave (c.path);
    const auto calls = systemCallsOfTheSave (c.path);

    const auto call = std::find_if (calls.begin(), calls.end(), [&c] (const SystemCall& s)
                                    { return s.name == c.call && s.text.contains (c.argumentText); });
    ASSERT_NE (call, calls.end()) << "the save makes no " << c.call << " with " << c.argumentText;

    const auto run = runWith (c.path, *call, juce::String ("error=") + c.error);

    EXPECT_EQ (run.exitCode, (int) c.told) << quenlor::describePresetWriteResult ((PresetWriteResult) run.exitCode);
    EXPECT_EQ (wrongFiles (files(), before, before), juce::StringArray());
}

const SavePath plainUpdate { "update", "update", "Plain.xml" };
const SavePath hardLinkedUpdate { "update", "update", "Hard.xml" };

INSTANTIATE_TEST_SUITE_P (
    Failures, SaveFailures,
    ::testing::Values (
        FailureCase { "full_disk", plainUpdate, "pwrite64", "", "ENOSPC", PresetWriteResult::diskFull },
        FailureCase { "quota_used_up", plainUpdate, "pwrite64", "", "EDQUOT", PresetWriteResult::diskFull },
        FailureCase { "file_size_limit", plainUpdate, "pwrite64", "", "EFBIG", PresetWriteResult::sizeLimit },
        FailureCase { "read_only_file_system", plainUpdate, "openat", "O_CREAT", "EROFS", PresetWriteResult::folderReadOnly },
        FailureCase { "folder_without_write_permission", plainUpdate, "openat", "O_CREAT", "EACCES", PresetWriteResult::folderReadOnly },
        FailureCase { "full_disk_in_place", hardLinkedUpdate, "pwrite64", "", "ENOSPC", PresetWriteResult::diskFull },
        FailureCase { "full_disk_in_place_after_the_copy", hardLinkedUpdate, "ftruncate", "", "ENOSPC", PresetWriteResult::diskFull },
        FailureCase { "full_disk_for_a_new_preset", SavePath { "save_new", "save-new", "Fresh" }, "pwrite64", "", "ENOSPC",
                      PresetWriteResult::diskFull }),
    CaseName());

//==============================================================================
// sshfs and exfat-fuse have neither RENAME_NOREPLACE nor hard links: the new file is made under
// its own name, and removed again when it cannot be written whole.
TEST_F (SaveRuns, SaveNewWorksWithoutAMoveThatKeepsANameOrASecondName)
{
    ASSERT_TRUE (strace.isNotEmpty()) << "the crash test needs strace (scripts/packages.txt)";
    const SavePath saveNew { "save_new", "save-new", "Fresh" };
    const auto [before, after] = referenceSave (saveNew);
    const juce::StringArray withoutThem { "-e", "trace=renameat2,link,pwrite64",
                                          "-e", "inject=renameat2:error=EINVAL", "-e", "inject=link:error=EPERM" };

    makeFiles();
    EXPECT_EQ (runSave (saveNew, withoutThem).exitCode, (int) PresetWriteResult::written);
    EXPECT_EQ (wrongFiles (files(), after, after), juce::StringArray());

    // The bytes under the final name are the second write (the first went to the temporary
    // file, given up).
    auto failing = withoutThem;
    failing.addArray ({ "-e", "inject=pwrite64:error=ENOSPC:when=2" });
    makeFiles();
    EXPECT_EQ (runSave (saveNew, failing).exitCode, (int) PresetWriteResult::diskFull);
    EXPECT_EQ (wrongFiles (files(), before, before), juce::StringArray()) << "the file made is removed again";
}
} // namespace
} // namespace nemora::test
