// The program over slow storage: a preset folder of many presets whose every file open waits a
// few milliseconds (the slow-read shim, preloaded into the programs measured), as a network share
// or a sleeping disk makes it. For each build given (its standalone program and its VST3 bundle)
// it measures, with the shim's delay and without it:
//
//   - the time from start to the standalone's window;
//   - the wait of the message thread after a save, from the click on the form's button until the
//     button greys out, which is what a user waits for an answer to any click (an older build
//     read the whole folder again on the message thread after every save): once for "save new"
//     of the sound the program starts with, once for "update" of a loaded preset whose author
//     was edited in the form;
//   - the time a host takes to load the VST3 (and a plug-in scan to load and delete it), through
//     our own small host, NemoraVst3LoadTime.
//
//     NemoraSlowFolderBench <display> [--presets=N] [--ms=M] [--rounds=R] [<standalone> <Nemora.vst3>] ...
//
// The display is an X server of the caller's with no window manager (say `Xvfb :78 -screen 0
// 1280x1024x24`); the programs measured are shown there.
// Without builds given it measures this one. The rounds run the builds in turn, so that a busy
// machine weighs on each alike. The times are wall-clock times on a shared machine: compare the
// builds measured in one run, not figures to the millisecond. A click itself takes about 0.2 s
// (pointer move, press and release 60 ms apart), so an answer at once reads about 0.2 s.

#include "standalone/StandaloneProgram.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// Xlib's macros clash with JUCE's names: it comes after JUCE.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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

/** Positions in the panel's units (the panel is 804 wide): the toolbar's "«", "save" and the
    preset's name; the form's "Author" field, its buttons and their row. */
const juce::Point<int> previousButtonCentre { 588, 315 };
const juce::Point<int> saveButtonCentre { 650, 315 };
const juce::Rectangle<int> nameButton { 325, 303, 248, 24 };
const juce::Point<int> authorFieldCentre { 500, 78 };
const juce::Rectangle<int> updateButton { 289, 361, 70, 20 };
const juce::Rectangle<int> saveNewButton { 374, 361, 70, 20 };
const juce::Rectangle<int> closeButton { 459, 361, 70, 20 };
const juce::Rectangle<int> buttonRow { 289, 361, 240, 20 };
const juce::Rectangle<int> wholePanel { 0, 0, 804, 386 };

/** The brightest channel of the form's buttons' text: 170 on one that can be clicked, 101 on
    one greyed out; the hover and the press change the button's ground only. */
constexpr int greyedTextAtMost = 136;

juce::String preset (int number)
{
    const auto name = "Preset " + juce::String (number);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Nemora>\r\n  <PROGRAM NAME=\"" + name
         + "\" TYPE=\"Keys\" AUTHOR=\"Anna\"/>\r\n  <PARAM id=\"ps1\" value=\"0.5\"/>\r\n  <NOTES TEXT=\"\"/>\r\n</Nemora>\r\n";
}

/** A HOME whose product folder holds the presets, made once for all the runs. */
struct Home
{
    explicit Home (int presetCount) : folder (juce::File::createTempFile ("nemora-slow-bench")), presets (presetCount)
    {
        product().createDirectory();
    }

    ~Home() { folder.deleteRecursively(); }

    juce::File product() const { return folder.getChildFile (".config/Quenlor Data/Nemora"); }

    /** The presets alone, as they were first written: what a run saved or left (new presets, an
        updated one, settings, the shared tempo, the standalone's saved state) is gone, so that
        every run starts alike. */
    void tidy() const
    {
        folder.getChildFile (".config/Nemora.settings").deleteFile();

        for (const auto& file : product().findChildFiles (juce::File::findFiles, false, "*"))
            file.deleteFile();

        for (int i = 1; i <= presets; ++i)
            product().getChildFile ("Preset " + juce::String (i) + ".xml").replaceWithText (preset (i));
    }

    /** An 804 wide panel, so that one panel unit is one screen pixel. */
    void writeSettings() const
    {
        juce::XmlElement root ("ALLSETTINGS");
        auto* size = root.createNewChildElement ("SETTING");
        size->setAttribute ("ID", "glb_wsz");
        size->setAttribute ("Value", StandaloneProgram::panelWidth);
        root.writeTo (product().getChildFile ("Settings.xml"));
    }

    juce::File folder;
    int presets;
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
    double afterSaveNew = -1.0;
    double afterUpdate = -1.0;
};

/** What the bench waits for: up to five minutes, as an older build could stall for tens of
    seconds. */
constexpr int patience = 300000;

/** Whether the panel, against how it was before a click, shows the click's answer. */
using Answer = std::function<bool (const juce::Image& now, const juce::Image& before)>;

Answer changes (juce::Rectangle<int> area, double share)
{
    return [=] (const juce::Image& image, const juce::Image& before)
    { return nemora::test::differingShare (image, before, area) > share; };
}

bool isGreyedOut (const juce::Image& image, juce::Rectangle<int> button)
{
    for (int y = button.getY(); y < button.getBottom(); ++y)
    {
        for (int x = button.getX(); x < button.getRight(); ++x)
        {
            const auto colour = image.getPixelAt (x, y);

            if (juce::jmax (colour.getRed(), colour.getGreen(), colour.getBlue()) > greyedTextAtMost)
                return false;
        }
    }

    return true;
}

Answer greysOut (juce::Rectangle<int> button)
{
    return [=] (const juce::Image& image, const juce::Image&) { return isGreyedOut (image, button); };
}

/** Clicks once the panel is at rest and waits for the answer; returns the time from the click,
    or a negative time when no answer came within `timeoutMs`. */
double clickAndWait (StandaloneProgram& standalone, juce::Point<int> at, const Answer& answered, int timeoutMs = patience)
{
    const auto before = standalone.waitForSteadyPanel (wholePanel, patience);
    const auto clicked = now();
    standalone.click (at);
    const auto after = standalone.waitForPanel ([&] (const juce::Image& image) { return answered (image, before); }, timeoutMs);
    return after.isValid() && answered (after, before) ? now() - clicked : -1.0;
}

/** Presses and releases keys on the display's keyboard. */
void type (Display* connection, std::initializer_list<KeySym> keys)
{
    for (const auto key : keys)
    {
        const auto code = XKeysymToKeycode (connection, key);
        XTestFakeKeyEvent (connection, code, True, CurrentTime);
        XTestFakeKeyEvent (connection, code, False, CurrentTime);
        XSync (connection, False);
        juce::Thread::sleep (60);
    }
}

/** Opens the save form, clicks one of its save buttons and closes the form again. Returns the
    time from the click until that button greys out, which it does once the save is done (an
    older build read the whole folder again on the message thread first); negative when it did
    not. `edit`, if given, makes the change that offers the button. */
double saveThroughForm (StandaloneProgram& standalone, juce::Rectangle<int> button, const std::function<bool()>& edit = {})
{
    auto answer = -1.0;

    if (clickAndWait (standalone, saveButtonCentre, changes (buttonRow, 0.3)) < 0.0)
        return answer;

    if (edit == nullptr || edit())
        answer = clickAndWait (standalone, button.getCentre(), greysOut (button));

    clickAndWait (standalone, closeButton.getCentre(), changes (buttonRow, 0.3));
    return answer;
}

/** Loads the preset before the current one. A build that reads the folder on a thread of its
    own lists the presets only once it has read them all, and a list that comes in forgets the
    preset loaded: the click is repeated until the name in the toolbar changes. */
bool loadPreviousPreset (StandaloneProgram& standalone)
{
    for (const auto end = now() + patience; now() < end;)
        if (clickAndWait (standalone, previousButtonCentre, changes (nameButton, 0.01), 2000) >= 0.0)
            return true;

    return false;
}

/** Types a letter into the form's "Author" and confirms it, which offers "update" for a loaded
    preset at once. */
bool editAuthor (StandaloneProgram& standalone, Display* keyboard)
{
    standalone.waitForSteadyPanel (wholePanel, patience);
    standalone.click (authorFieldCentre);
    type (keyboard, { XK_x, XK_Return });

    const auto edited = standalone.waitForPanel ([] (const juce::Image& image) { return ! isGreyedOut (image, updateButton); },
                                                 10000);
    return edited.isValid() && ! isGreyedOut (edited, updateButton);
}

/** Starts the program, saves its first sound as a new preset ("save new"), loads the preset
    before it, edits its author and saves it over its file ("update"). */
StandaloneRun runStandalone (const juce::File& program, const juce::String& display, Display* keyboard)
{
    StandaloneRun run;
    StandaloneProgram standalone (program, display);

    const auto started = now();

    if (! standalone.start (patience))
        return run;

    run.toWindow = now() - started;
    run.afterSaveNew = saveThroughForm (standalone, saveNewButton);

    if (loadPreviousPreset (standalone))
        run.afterUpdate = saveThroughForm (standalone, updateButton, [&] { return editAuthor (standalone, keyboard); });

    standalone.close (patience);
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

    // The programs started from here show their windows on the display measured.
    setenv ("DISPLAY", argv[1], 1);

    const juce::ScopedJuceInitialiser_GUI juce;
    nemora::test::reportXErrorsWithoutEnding();

    const juce::String display (argv[1]);

    // One connection held for the whole run, so that the X server does not reset between programs;
    // it types the keys too.
    auto* keepAlive = XOpenDisplay (display.toRawUTF8());

    if (keepAlive == nullptr)
    {
        std::fprintf (stderr, "cannot open the display %s\n", argv[1]);
        return 1;
    }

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
                home.tidy();
                home.writeSettings();
                useSlowFolder (home, delay);
                const auto standalone = runStandalone (build.standalone, display, keepAlive);
                home.tidy();
                const auto [load, remove] = runHost (build.vst3);
                useQuietFolder();

                std::printf ("  %2d ms per open: window %s, answer to \"save new\" %s, to \"update\" %s; VST3 load %s, delete %s\n",
                             delay, ms (standalone.toWindow).toRawUTF8(), ms (standalone.afterSaveNew).toRawUTF8(),
                             ms (standalone.afterUpdate).toRawUTF8(),
                             ms (load).toRawUTF8(), ms (remove).toRawUTF8());
                std::fflush (stdout);
            }
        }
    }

    setenv ("HOME", previousHome.toRawUTF8(), 1);

    XCloseDisplay (keepAlive);

    return 0;
}
