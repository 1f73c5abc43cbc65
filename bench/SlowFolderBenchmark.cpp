// The program over slow storage: a preset folder of many presets whose every file open waits a
// few milliseconds (the slow-read shim, preloaded into the programs measured), as a network share
// or a sleeping disk makes it. For each build given (its standalone program and its VST3 bundle)
// it measures, with the shim's delay and without it:
//
//   - the time from start to the standalone's window;
//   - the wait of the message thread after a save: "save" opens the form and "save new" writes
//     the live sound as a new preset; the time until the button greys out is what a user waits
//     for an answer to any click (an older build read the whole folder again on the message
//     thread after every save, "update" as "save new");
//   - the time a host takes to load the VST3 (and a plug-in scan to load and delete it), through
//     our own small host, NemoraVst3LoadTime.
//
//     NemoraSlowFolderBench <display> [--presets=N] [--ms=M] [--rounds=R] [<standalone> <Nemora.vst3>] ...
//
// Without builds given it measures this one. The rounds run the builds in turn, so that a busy
// machine weighs on each alike. The times are wall-clock times on a shared machine: compare the
// builds measured in one run, not figures to the millisecond.

#include "standalone/StandaloneProgram.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Xlib's macros clash with JUCE's names: it comes after JUCE.
#include <X11/Xlib.h>

namespace
{
using nemora::test::StandaloneProgram;

struct Build
{
    juce::File standalone;
    juce::File vst3;
};

struct Settings
{
    int presets = 2000;
    int milliseconds = 5;
    int rounds = 2;
};

/** Toolbar "save", the form's "save new" and "close" and its row of buttons, in the panel's
    units. */
const juce::Point<int> saveButtonCentre { 650, 315 };
const juce::Point<int> saveNewButtonCentre { 409, 370 };
const juce::Point<int> closeButtonCentre { 494, 370 };
const juce::Rectangle<int> buttonRow { 289, 360, 240, 20 };
const juce::Rectangle<int> aboveTheToolbar { 0, 0, 804, 300 };

juce::String preset (int number)
{
    const auto name = "Preset " + juce::String (number);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Nemora>\r\n  <PROGRAM NAME=\"" + name
         + "\" TYPE=\"Keys\" AUTHOR=\"Anna\"/>\r\n  <PARAM id=\"ps1\" value=\"0.5\"/>\r\n  <NOTES TEXT=\"\"/>\r\n</Nemora>\r\n";
}

/** A HOME whose product folder holds the presets, made once for every run. */
struct Home
{
    explicit Home (int presets) : folder (juce::File::createTempFile ("nemora-slow-bench"))
    {
        product().createDirectory();

        for (int i = 1; i <= presets; ++i)
            product().getChildFile ("Preset " + juce::String (i) + ".xml").replaceWithText (preset (i));
    }

    ~Home() { folder.deleteRecursively(); }

    juce::File product() const { return folder.getChildFile (".config/Quenlor Data/Nemora"); }

    /** Removes what a run saved or left (new presets, settings, the shared tempo), so that every
        run starts from the same folder. */
    void tidy (int presets) const
    {
        for (const auto& file : product().findChildFiles (juce::File::findFiles, false, "*"))
            if (! file.getFileName().matchesWildcard ("Preset *.xml", false)
                || file.getFileNameWithoutExtension().getTrailingIntValue() > presets)
                file.deleteFile();
    }

    juce::File folder;
};

/** Sets the environment that the programs started from here inherit. */
void useSlowFolder (const Home& home, int milliseconds)
{
    setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    setenv ("NEMORA_SLOW_FOLDER", home.product().getFullPathName().toRawUTF8(), 1);
    setenv ("NEMORA_SLOW_MS", juce::String (milliseconds).toRawUTF8(), 1);
    setenv ("LD_PRELOAD", NEMORA_SLOW_READ_SHIM, 1);
}

void useQuietFolder()
{
    unsetenv ("LD_PRELOAD");
}

double now() { return juce::Time::getMillisecondCounterHiRes(); }

struct StandaloneRun
{
    double toWindow = -1.0;
    double afterSave = -1.0;
};

StandaloneRun runStandalone (const juce::File& program, const juce::String& display)
{
    StandaloneRun run;
    StandaloneProgram standalone (program, display);

    const auto started = now();

    if (! standalone.start (300000))
        return run;

    run.toWindow = now() - started;

    const auto panel = standalone.waitForSteadyPanel ({ 0, 0, 804, 386 }, 60000);
    standalone.click (saveButtonCentre);
    standalone.waitForPanel ([&] (const juce::Image& image)
                             { return nemora::test::differingShare (image, panel, aboveTheToolbar) > 0.5; }, 60000);
    standalone.waitForSteadyPanel ({ 0, 0, 804, 386 }, 60000);

    // "save new" greys itself out once the save has returned to the message loop.
    const auto form = standalone.waitForSteadyPanel ({ 0, 0, 804, 386 }, 60000);
    const auto saving = now();
    standalone.click (saveNewButtonCentre);
    const auto saved = standalone.waitForPanel ([&] (const juce::Image& image)
                                                { return nemora::test::differingShare (image, form, buttonRow) > 0.02; },
                                                300000);

    if (nemora::test::differingShare (saved, form, buttonRow) > 0.02)
        run.afterSave = now() - saving;

    standalone.click (closeButtonCentre);
    standalone.close (300000);
    return run;
}

/** Load and delete times the host tool printed; negative when it failed. */
std::pair<double, double> runHost (const juce::File& bundle)
{
    juce::ChildProcess host;

    if (! host.start (juce::StringArray { NEMORA_VST3_LOAD_TIME, bundle.getFullPathName() }))
        return { -1.0, -1.0 };

    const auto output = host.readAllProcessOutput();
    host.waitForProcessToFinish (300000);

    if (! output.startsWith ("load "))
        return { -1.0, -1.0 };

    const auto tokens = juce::StringArray::fromTokens (output, " \n", "");
    return { tokens[1].getDoubleValue(), tokens[3].getDoubleValue() };
}

juce::String ms (double value)
{
    return value < 0.0 ? juce::String ("failed") : juce::String (juce::roundToInt (value)) + " ms";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <display> [--presets=N] [--ms=M] [--rounds=R] [<standalone> <Nemora.vst3>] ...\n", argv[0]);
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    nemora::test::reportXErrorsWithoutEnding();

    const juce::String display (argv[1]);

    // One connection held for the whole run, so that the X server does not reset between programs.
    auto* keepAlive = XOpenDisplay (display.toRawUTF8());

    Settings settings;
    juce::StringArray paths;

    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        const auto value = argument.fromFirstOccurrenceOf ("=", false, false).getIntValue();

        if (argument.startsWith ("--presets="))
            settings.presets = value;
        else if (argument.startsWith ("--ms="))
            settings.milliseconds = value;
        else if (argument.startsWith ("--rounds="))
            settings.rounds = value;
        else
            paths.add (argument);
    }

    std::vector<Build> builds;
    const auto here = juce::File::getCurrentWorkingDirectory();

    for (int i = 0; i + 1 < paths.size(); i += 2)
        builds.push_back ({ here.getChildFile (paths[i]), here.getChildFile (paths[i + 1]) });

    if (builds.empty())
        builds.push_back ({ juce::File (NEMORA_STANDALONE_PROGRAM), juce::File (NEMORA_VST3_BUNDLE) });

    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const Home home (settings.presets);
    std::printf ("%d presets, %d ms per file open; %d rounds\n", settings.presets, settings.milliseconds, settings.rounds);

    for (int round = 0; round < settings.rounds; ++round)
    {
        for (const auto& build : builds)
        {
            std::printf ("round %d, %s\n", round + 1, build.standalone.getFullPathName().toRawUTF8());

            for (const auto delay : { 0, settings.milliseconds })
            {
                home.tidy (settings.presets);
                useSlowFolder (home, delay);
                const auto standalone = runStandalone (build.standalone, display);
                home.tidy (settings.presets);
                const auto [load, remove] = runHost (build.vst3);
                useQuietFolder();

                std::printf ("  %2d ms per open: window %s, answer to \"save new\" %s; VST3 load %s, delete %s\n", delay,
                             ms (standalone.toWindow).toRawUTF8(), ms (standalone.afterSave).toRawUTF8(),
                             ms (load).toRawUTF8(), ms (remove).toRawUTF8());
                std::fflush (stdout);
            }
        }
    }

    setenv ("HOME", previousHome.toRawUTF8(), 1);

    if (keepAlive != nullptr)
        XCloseDisplay (keepAlive);

    return 0;
}
