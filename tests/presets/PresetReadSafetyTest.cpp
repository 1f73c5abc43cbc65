// What the preset library reads when it starts: pipes and devices among the presets never block
// or flood it, a file within the size bound with hundreds of thousands of attributes is passed
// over, and a file above the bound is listed from its head whatever its name holds. Each
// hazard runs under a guard (a watchdog that feeds a blocked pipe, or a child process with a
// time and memory limit), so that a regression fails instead of hanging the run.

#include "PresetFileStates.h"
#include "common/PresetListWait.h"
#include "PresetFixture.h"

#include "common/CaseName.h"
#include "common/GuardedChild.h"
#include "presets/UntrustedXml.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

#include <fcntl.h>

namespace nemora::test
{
namespace
{
/** Feeds end-of-file to every reader still blocked on the pipes once a generous time has
    passed, so that a regression ends with a failed check, not a hung test. */
class PipeWatchdog
{
public:
    explicit PipeWatchdog (juce::Array<juce::File> pipesToFeed)
        : pipes (std::move (pipesToFeed)),
          thread ([this] { run(); })
    {
    }

    ~PipeWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        wake.notify_all();
        thread.join();
    }

    bool hasFired() const noexcept { return fired; }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (wake.wait_for (lock, std::chrono::seconds (60), [this] { return done; }))
            return;

        fired = true;

        // A writer that opens and closes at once releases a blocked reader with end-of-file.
        while (! wake.wait_for (lock, std::chrono::milliseconds (50), [this] { return done; }))
            for (const auto& pipe : pipes)
                if (const auto fd = open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                    close (fd);
    }

    juce::Array<juce::File> pipes;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> fired { false };
    std::thread thread;
};

class PresetReadSafety : public PresetFixture
{
protected:
    juce::File factory = home.getHome().getChildFile ("module/Presets/Factory");

    void SetUp() override { writeTestPreset (factory, "Factory Bass.xml", TestPreset ("Factory Bass", "Bass", "Quenlor")); }

    juce::File makePipe (const juce::String& fileName)
    {
        const auto file = folder.getChildFile (fileName);
        EXPECT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0);
        return file;
    }
};

//==============================================================================
struct PipeCase
{
    const char* name;
    bool withPreset;
    const char* listed;
};

void PrintTo (const PipeCase& c, std::ostream* os) { *os << c.name; }

class PipeAtStartUp : public PresetReadSafety, public ::testing::WithParamInterface<PipeCase> {};

TEST_P (PipeAtStartUp, NeitherBlocksNorCounts)
{
    // "0 fifo.xml" sorts before every preset, so it is the first file the start-up opens.
    const auto pipe = makePipe ("0 fifo.xml");

    if (GetParam().withPreset)
        writeTestPreset (folder, "a.xml", TestPreset ("A"));

    const auto before = statesOf (folder);

    {
        PipeWatchdog watchdog (juce::Array<juce::File> { pipe });
        startProcessor();
        manager().rescanPresets();
        EXPECT_FALSE (watchdog.hasFired()) << "the start-up waited on the pipe";
    }

    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String (GetParam().listed));
    EXPECT_EQ (statesOf (folder), before);

    // A pipe named like a preset is the user's, even alone: the factory bank adds nothing.
    {
        PipeWatchdog watchdog (juce::Array<juce::File> { pipe });
        quenlor::PresetManager started (parameters(), factory);
        started.scanPresets();
        EXPECT_TRUE (waitForPresetList (started));
        EXPECT_FALSE (watchdog.hasFired());
        EXPECT_FALSE (started.nameExists ("Factory Bass"));
    }

    EXPECT_EQ (statesOf (folder), before);
}

INSTANTIATE_TEST_SUITE_P (Folders, PipeAtStartUp,
                          ::testing::Values (PipeCase { "before_a_preset", true, "A" },
                                             PipeCase { "alone", false, "[init]" }),
                          CaseName());

//==============================================================================
struct DeviceCase
{
    const char* name;
    const char* device;
    bool withPreset;
};

void PrintTo (const DeviceCase& c, std::ostream* os) { *os << c.name; }

class DeviceLinkAtStartUp : public PresetReadSafety, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P (DeviceLinkAtStartUp, IsNeverRead)
{
    startProcessor();
    ASSERT_TRUE (makeLink (folder.getChildFile ("0 endless.xml"), juce::File (GetParam().device)));

    if (GetParam().withPreset)
        writeTestPreset (folder, "a.xml", TestPreset ("A"));

    const auto before = statesOf (folder);

    // A new manager on this folder, as a start-up makes it: the factory check and the scan.
    const auto outcome = runGuarded ([&]
    {
        quenlor::PresetManager started (parameters(), factory);
        started.scanPresets();
        waitForPresetList (started);

        // The link named like a preset is the user's: the factory bank adds nothing.
        const auto listed = started.getPresets().size() == 1 && started.nameExists ("A") == GetParam().withPreset;
        return listed && ! started.nameExists ("Factory Bass") ? 0 : 1;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0) << "the listed presets or the factory copy are wrong";
    EXPECT_EQ (statesOf (folder), before);
}

INSTANTIATE_TEST_SUITE_P (Devices, DeviceLinkAtStartUp,
                          ::testing::Values (DeviceCase { "zero_beside_a_preset", "/dev/zero", true },
                                             DeviceCase { "zero_alone", "/dev/zero", false },
                                             DeviceCase { "urandom_beside_a_preset", "/dev/urandom", true }),
                          CaseName());

//==============================================================================
/** A preset within the size bound whose root carries `count` attributes of its own. */
juce::File writePresetWithManyAttributes (const juce::File& file, const juce::String& name, int count)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Nemora";

    for (int i = 0; i < count; ++i)
        text << " a" << juce::String::toHexString (i) << "=\"0\"";

    text << ">\r\n  <PROGRAM NAME=\"" << name << "\" TYPE=\"Keys\" AUTHOR=\"Anna\"/>\r\n"
         << "  <PARAM id=\"ps1\" value=\"0.5\"/>\r\n  <NOTES TEXT=\"\"/>\r\n</Nemora>\r\n";

    file.replaceWithData (text.getData(), text.getDataSize());
    return file;
}

TEST_F (PresetReadSafety, AFileWithHundredsOfThousandsOfAttributesIsPassedOver)
{
    startProcessor();
    writeTestPreset (folder, "a.xml", TestPreset ("Kalimba"));
    const auto crowded = writePresetWithManyAttributes (folder.getChildFile ("b.xml"), "Kalimba", 340000);
    setMode (crowded, 0444);
    ASSERT_LT (crowded.getSize(), quenlor::maxPresetFileBytes) << "within the size bound";
    const auto before = statesOf (folder);

    const auto outcome = runGuarded ([&]
    {
        quenlor::PresetManager started (parameters(), factory);
        started.scanPresets();
        waitForPresetList (started);
        return started.getPresets().size() == 1 && started.getPresets()[0]->file.getFileName() == "a.xml" ? 0 : 1;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0) << "only the plain preset is listed";
    EXPECT_EQ (statesOf (folder), before);
}

//==============================================================================
struct LargeCase
{
    const char* name;
    const char* head;      // the file's text before its long notes
    const char* listedAs;  // nullptr: not listed
};

void PrintTo (const LargeCase& c, std::ostream* os) { *os << c.name; }

class FileAboveTheBound : public PresetReadSafety, public ::testing::WithParamInterface<LargeCase> {};

TEST_P (FileAboveTheBound, IsListedFromItsHeadByTheSameRule)
{
    const auto file = folder.getChildFile ("huge.xml");

    {
        juce::FileOutputStream out (file);
        out << GetParam().head << "\r\n  <NOTES TEXT=\"";

        juce::MemoryBlock chunk (1 << 20);
        chunk.fillWith ('n');

        for (int i = 0; i < 5; ++i)
            out.write (chunk.getData(), chunk.getSize());

        out << "\"/>\r\n</Nemora>\r\n";
    }

    ASSERT_GT (file.getSize(), quenlor::maxPresetFileBytes);
    const auto before = stateOf (file);
    startProcessor();

    if (GetParam().listedAs == nullptr)
    {
        EXPECT_EQ (manager().getPresets()[0]->file, juce::File());
    }
    else
    {
        ASSERT_EQ (manager().getPresets()[0]->file, file);
        EXPECT_EQ (manager().getPresets()[0]->metadata.name, juce::String::fromUTF8 (GetParam().listedAs));
        EXPECT_EQ (manager().getPresets()[0]->kind, quenlor::PresetFileKind::tooLarge);
    }

    EXPECT_EQ (stateOf (file), before);
}

INSTANTIATE_TEST_SUITE_P (
    Heads, FileAboveTheBound,
    ::testing::Values (
        LargeCase { "plain", "<Nemora><PROGRAM NAME=\"Long\" TYPE=\"Pad\" AUTHOR=\"Anna\"/>", "Long" },
        LargeCase { "name_with_a_closing_bracket", "<Nemora>\r\n  <PROGRAM NAME=\"Bass > Lead\" TYPE=\"Pad\"/>", "Bass > Lead" },
        LargeCase { "brackets_and_quotes_in_single_quotes", "<Nemora><PROGRAM NAME='a \"b\" > c' TYPE=\"x>\"/>", "a \"b\" > c" },
        LargeCase { "after_a_comment_with_a_program", "<!-- <PROGRAM NAME=\"no\"/> --><Nemora><PROGRAM NAME=\"yes\"/>", "yes" },
        LargeCase { "program_in_small_letters", "<Nemora><program NAME=\"small\"/>", "small" },
        LargeCase { "our_root_without_program", "<Nemora><PARAM id=\"ps1\" value=\"0.5\"/>", "[init]" },
        LargeCase { "program_among_our_parameters_under_an_old_root",
                    "<OldSynth><PROGRAM NAME=\"Old\"/><PARAM id=\"ps1\" value=\"0.5\"/>", "Old" },
        LargeCase { "other_synth", "<OtherSynth><Program name=\"Init\"/><PARAM id=\"ps1\" value=\"0.5\"/>", nullptr },
        LargeCase { "program_without_our_parameters", "<Other><PROGRAM NAME=\"x\"/><PARAM id=\"cut\" value=\"1\"/>", nullptr }),
    CaseName());
} // namespace
} // namespace nemora::test
