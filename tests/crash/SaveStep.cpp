// One save as the instrument makes it, for the crash test: the program starts as the
// instrument starts (the preset folder listed and read, the interface settings read), waits
// for the list, prepares
// one change, and makes the save in a child process of its own. Given a tracer command after
// "--" (strace and its options), the child waits until the tracer is attached to it alone, so
// that the tracer counts the system calls of the save from the save's start, the same in every
// run, and never those of the start. The exit code is the save's result (PresetWriteResult, or
// 0 and 1 for the settings), or 128 + the signal that ended the child.
//
//   NemoraSaveStep update <file name> [-- tracer...]      "update" of that preset, notes shortened
//   NemoraSaveStep bulk-edit <file name> [-- tracer...]   a bulk edit of its type
//   NemoraSaveStep save-new <name> [-- tracer...]         "save new" under that name
//   NemoraSaveStep settings - [-- tracer...]              the interface settings changed and saved

#include "common/PresetListWait.h"
#include "editor/settings/StructSetting.h"
#include "plugin/RarorAvezaAudioProcessor.h"
#include "presets/PresetFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** The first system call of the save's child: the test finds the child by it. */
constexpr const char* saveMarker = "/nemora-save-step-begins";

quenlor::Preset* entryOf (quenlor::PresetManager& manager, const juce::String& fileName)
{
    for (const auto& entry : manager.getPresets())
        if (entry->file.getFileName() == fileName)
            return entry.get();

    return nullptr;
}

/** The save, made by the child; its result is the child's exit code. */
std::function<int()> prepareSave (RarorAvezaAudioProcessor& processor, StructSetting& settings,
                                  const juce::String& operation, const juce::String& argument)
{
    auto& manager = processor.presetManager;

    if (operation == "update")
    {
        auto* entry = entryOf (manager, argument);

        if (entry == nullptr)
            return {};

        manager.loadPresetByPointer (entry);
        auto* parameter = processor.parameters.getParameter ("ps1");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (0.75f));
        auto metadata = entry->metadata;
        metadata.notes = "short";

        return [&manager, metadata] { return (int) manager.savePreset (metadata); };
    }

    if (operation == "bulk-edit")
    {
        auto* entry = entryOf (manager, argument);

        if (entry == nullptr)
            return {};

        return [&manager, entry] { return (int) manager.updatePresetMetadata (entry, { "", "Bells", "", "" }); };
    }

    if (operation == "save-new")
    {
        return [&manager, argument] { return (int) manager.savePresetAs ({ argument, "Anna", "Keys", "new" }, argument); };
    }

    if (operation == "settings")
    {
        settings.values[setting::darkColours] = 0;
        settings.values[setting::windowWidth] = 900;
        return [&settings] { return saveGlobalSettings (settings) ? 0 : 1; };
    }

    return {};
}

/** Whether a tracer is attached to `pid` (its status names the tracer's process). */
bool isTraced (pid_t pid)
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
    return status.fromFirstOccurrenceOf ("TracerPid:", false, false).trim().getIntValue() != 0;
}

/** Starts `tracer` on `pid` and waits until it is attached: false when it never is. */
bool attachTracer (const juce::StringArray& tracer, pid_t pid, pid_t& tracerPid)
{
    tracerPid = fork();

    if (tracerPid == 0)
    {
        std::vector<char*> arguments;

        for (const auto& argument : tracer)
            arguments.push_back (const_cast<char*> (argument.toRawUTF8()));

        const auto pidText = juce::String (pid);
        arguments.push_back (const_cast<char*> ("-p"));
        arguments.push_back (const_cast<char*> (pidText.toRawUTF8()));
        arguments.push_back (nullptr);
        execvp (arguments[0], arguments.data());
        _exit (127);
    }

    // A minute: far more than strace takes to attach on a busy machine.
    for (int wait = 0; wait < 60000; ++wait)
    {
        if (isTraced (pid))
            return true;

        if (waitpid (tracerPid, nullptr, WNOHANG) == tracerPid)
            return false;

        usleep (1000);
    }

    return false;
}

int runInChild (const std::function<int()>& save, const juce::StringArray& tracer)
{
    const auto child = fork();

    if (child == 0)
    {
        if (! tracer.isEmpty())
            raise (SIGSTOP);

        access (saveMarker, F_OK);
        _exit (save());
    }

    if (child < 0)
        return 125;

    pid_t tracerPid = -1;

    if (! tracer.isEmpty())
    {
        if (waitpid (child, nullptr, WUNTRACED) != child)
            return 125;

        const auto attached = attachTracer (tracer, child, tracerPid);
        kill (child, attached ? SIGCONT : SIGKILL);
    }

    int status = 0;
    const auto ended = waitpid (child, &status, 0) == child;

    if (tracerPid > 0)
        waitpid (tracerPid, nullptr, 0);

    if (! ended)
        return 125;

    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 3)
        return 126;

    const juce::String operation (argv[1]);
    const juce::String argument (argv[2]);
    juce::StringArray tracer;

    for (int i = 4; i < argc && juce::String (argv[3]) == "--"; ++i)
        tracer.add (argv[i]);

    const juce::ScopedJuceInitialiser_GUI juce;
    RarorAvezaAudioProcessor processor;

    if (! nemora::test::waitForPresetList (processor.presetManager))
        return 126;

    StructSetting settings;
    settings.folder = quenlor::getProductDataFolder().getFullPathName();
    loadGlobalSettings (settings);

    const auto save = prepareSave (processor, settings, operation, argument);
    return save ? runInChild (save, tracer) : 126;
}
