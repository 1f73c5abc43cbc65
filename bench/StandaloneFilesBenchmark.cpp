// What the built standalone program does with the files a user may keep in its folders: how long
// it takes to show its window, and whether starting and closing it changed any file. Each case
// runs every given program (e.g. an older build and this one) with a fresh HOME of its own on
// an X display, and closes it through its window as a user does:
//
//     NemoraStandaloneFilesBench <display> [--case=<part of a case name>] [program ...]
//
// The programs inherit a 1 GiB data limit, so one that reads a device without end stops there
// instead of taking the machine's memory. A program that shows no window within a case's limit
// is killed and reported so. The times are wall-clock times on a shared machine: take them as
// orders of magnitude, not figures to the millisecond.

#include "platform/FileReading.h"
#include "standalone/StandaloneProgram.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Xlib's macros clash with JUCE's names: it comes after JUCE.
#include <X11/Xlib.h>

namespace
{
using nemora::test::StandaloneProgram;

/** A temporary HOME with the product folder of the program. */
struct Home
{
    Home() : folder (juce::File::createTempFile ("nemora-files-bench"))
    {
        folder.createDirectory();
        product().createDirectory();
    }

    ~Home() { folder.deleteRecursively(); }

    juce::File product() const { return folder.getChildFile (".config/Quenlor Data/Nemora"); }

    juce::File folder;
};

juce::String preset (const juce::String& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Nemora>\r\n  <PROGRAM NAME=\"" + name
         + "\" TYPE=\"Keys\" AUTHOR=\"Anna\"/>\r\n  <PARAM id=\"ps1\" value=\"0.5\"/>\r\n  <NOTES TEXT=\"\"/>\r\n</Nemora>\r\n";
}

juce::String nameIn (const juce::File& file)
{
    if (const auto xml = juce::parseXML (file))
        if (const auto* program = xml->getChildByName ("PROGRAM"))
            return program->getStringAttribute ("NAME");

    return "<no preset>";
}

/** Every name below the folders a user keeps (the HOME's own files, not caches) with what it
    is and a hash of what it holds. */
std::map<juce::String, juce::String> describeFolder (const juce::File& home)
{
    std::map<juce::String, juce::String> names;

    for (const auto& file : home.findChildFiles (juce::File::findFiles, true, "*"))
    {
        const auto name = file.getRelativePathFrom (home);

        if (name.startsWith (".cache"))
            continue;

        struct stat own {};
        lstat (file.getFullPathName().toRawUTF8(), &own);
        auto line = "mode " + juce::String::formatted ("%o", (unsigned) own.st_mode);

        if (S_ISREG (own.st_mode))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            line << ", " << (int) bytes.getSize() << " bytes, hash "
                 << juce::String::toHexString ((juce::int64) quenlor::platform::ContentStamp::of (bytes).hash);
        }
        else if (S_ISLNK (own.st_mode))
        {
            line << " -> " << file.getLinkedTarget().getFullPathName();
        }

        names[name] = line;
    }

    return names;
}

/** What changed between two descriptions, one line per name. */
juce::String differences (const std::map<juce::String, juce::String>& before, const std::map<juce::String, juce::String>& after)
{
    juce::StringArray lines;

    for (const auto& [name, was] : before)
    {
        if (after.count (name) == 0)
            lines.add ("gone: " + name);
        else if (after.at (name) != was)
            lines.add ("changed: " + name + " (" + was + " -> " + after.at (name) + ")");
    }

    for (const auto& [name, now] : after)
        if (before.count (name) == 0)
            lines.add ("new: " + name);

    if (lines.isEmpty())
        return "every file unchanged";

    if (lines.size() > 6)
        return juce::String (lines.size()) + " names changed, first: " + lines[0];

    return lines.joinIntoString ("; ");
}

struct Run
{
    double secondsToWindow = -1.0;   // -1: no window
    bool closed = false;
    bool ended = false;              // ended on its own before any window
    int retries = 0;
};

using Interaction = std::function<void (StandaloneProgram&)>;

Run startAndCloseOnce (const juce::File& program, const juce::String& display, const Home& home, int limitSeconds,
                       const Interaction& interact)
{
    setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    setenv ("DISPLAY", display.toRawUTF8(), 1);
    StandaloneProgram standalone (program, display);
    Run run;

    const auto start = juce::Time::getMillisecondCounterHiRes();

    if (standalone.start (limitSeconds * 1000))
    {
        run.secondsToWindow = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

        // A close request that comes while the window is still being set up can go unheard.
        juce::Thread::sleep (2000);

        if (interact != nullptr)
        {
            interact (standalone);
            juce::Thread::sleep (1000);
        }

        run.closed = standalone.close (60000);
    }
    else
    {
        run.ended = ! standalone.isRunning();
    }

    return run;   // a program still running is killed with the StandaloneProgram
}

/** JUCE's standalone wrapper now and then ends at start on a display server without a window
    manager, before any of the program's own code runs (it finds no display yet); such a start
    is tried again. */
Run startAndClose (const juce::File& program, const juce::String& display, const Home& home, int limitSeconds,
                   const Interaction& interact)
{
    auto run = startAndCloseOnce (program, display, home, limitSeconds, interact);

    for (int retry = 0; retry < 3 && run.ended; ++retry)
    {
        run = startAndCloseOnce (program, display, home, limitSeconds, interact);
        ++run.retries;
    }

    return run;
}

juce::String describe (const Run& run, int limitSeconds)
{
    const auto retried = run.retries > 0 ? " (started again after an early end)" : "";

    if (run.secondsToWindow >= 0.0)
        return "window after " + juce::String (run.secondsToWindow, 2) + " s" + (run.closed ? "" : ", did not close") + retried;

    if (run.ended)
        return "ended without a window";

    return "no window after " + juce::String (limitSeconds) + " s (killed)";
}

struct Case
{
    const char* name;
    int limitSeconds;
    int starts;
    std::function<void (const Home&)> prepare;
    std::function<juce::String (const Home&)> afterEachStart;   // what to report of the files
    Interaction interact = nullptr;                             // done in the window before it closes
};

void makeFifo (const juce::File& file) { mkfifo (file.getFullPathName().toRawUTF8(), 0644); }

void makeLink (const juce::File& link, const juce::String& target)
{
    symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8());
}

/** A preset with `count` attributes on its root: 3.6 MB for 340 000. */
void writeCrowdedPreset (const juce::File& file, int count)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Nemora";

    for (int i = 0; i < count; ++i)
        text << " a" << juce::String::toHexString (i) << "=\"0\"";

    text << ">\r\n  <PROGRAM NAME=\"Kalimba\" TYPE=\"Keys\" AUTHOR=\"Anna\"/>\r\n  <PARAM id=\"ps1\" value=\"0.5\"/>\r\n"
         << "  <NOTES TEXT=\"\"/>\r\n</Nemora>\r\n";
    file.replaceWithData (text.getData(), text.getDataSize());
}

/** A preset whose notes fill about 4 MB with escaped characters and line breaks, as JUCE's
    writer spells them. */
void writeEscapedNotesPreset (const juce::File& file)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Nemora>\r\n  <PROGRAM NAME=\"Escapes\" TYPE=\"Keys\" AUTHOR=\"Anna\"/>\r\n"
         << "  <PARAM id=\"ps1\" value=\"0.5\"/>\r\n  <NOTES TEXT=\"";

    while (text.getDataSize() < 4000000)
        text << "a&amp;b&lt;&#x41;=&quot; line&#13;&#10;";

    text << "\"/>\r\n</Nemora>\r\n";
    file.replaceWithData (text.getData(), text.getDataSize());
}

/** Dark colours and an 804 wide panel, whose units are then the screen's pixels. */
const juce::String linkedSettings { "<ALLSETTINGS><SETTING ID=\"glb_col\" Value=\"1\">Set Colours</SETTING>"
                                    "<SETTING ID=\"glb_wsz\" Value=\"804\">Window Width</SETTING></ALLSETTINGS>" };

/** A preset, and Settings.xml a link to a file in a dotfiles folder, as dotfile managers keep it. */
void settingsLinkedIntoDotfiles (const Home& h)
{
    h.product().getChildFile ("Kalimba.xml").replaceWithText (preset ("Kalimba"));
    const auto target = h.folder.getChildFile ("dotfiles/Settings.xml");
    target.getParentDirectory().createDirectory();
    target.replaceWithText (linkedSettings);
    makeLink (h.product().getChildFile ("Settings.xml"), target.getFullPathName());
}

std::vector<Case> cases()
{
    return {
        { "a plain preset", 60, 1,
          [] (const Home& h) { h.product().getChildFile ("Kalimba.xml").replaceWithText (preset ("Kalimba")); }, nullptr },

        { "favourite link Fav.xml -> Kalimba.xml, three starts", 60, 3,
          [] (const Home& h)
          {
              h.product().getChildFile ("Kalimba.xml").replaceWithText (preset ("Kalimba"));
              makeLink (h.product().getChildFile ("Fav.xml"), "Kalimba.xml");
          },
          [] (const Home& h) { return "Kalimba.xml NAME \"" + nameIn (h.product().getChildFile ("Kalimba.xml")) + "\""; } },

        { "other programs' XML (two synth files, a schedule)", 60, 1,
          [] (const Home& h)
          {
              const juce::String other ("<OtherSynth><Program name=\"Init\"/><Osc>analog drift</Osc></OtherSynth>");
              h.product().getChildFile ("a.xml").replaceWithText (other);
              h.product().getChildFile ("b.xml").replaceWithText (other);
              h.product().getChildFile ("c.xml").replaceWithText ("<schedule><program NAME=\"Kalimba\">text</program></schedule>");
          },
          nullptr },

        { "Settings.xml a link into a dotfiles folder", 60, 1,
          settingsLinkedIntoDotfiles,
          nullptr },

        { "Settings.xml a link into a dotfiles folder, the colours switched before closing", 60, 1,
          settingsLinkedIntoDotfiles,
          nullptr,
          [] (StandaloneProgram& p)
          {
              // The square at the top right switches the panel from dark to light.
              const auto shows = [] (juce::uint32 colour)
              {
                  return [colour] (const juce::Image& image)
                  {
                      return image.isValid() && nemora::test::closeColours (image.getPixelAt (740, 270), juce::Colour (colour), 2);
                  };
              };

              p.waitForPanel (shows (0xff232323), 20000);
              p.click ({ 796, 8 });
              p.waitForPanel (shows (0xffb8b8c6), 20000);
          } },

        { "a pipe \"0 fifo.xml\" sorting first", 30, 1,
          [] (const Home& h)
          {
              h.product().getChildFile ("Kalimba.xml").replaceWithText (preset ("Kalimba"));
              makeFifo (h.product().getChildFile ("0 fifo.xml"));
          },
          nullptr },

        { "a folder holding only a pipe", 30, 1, [] (const Home& h) { makeFifo (h.product().getChildFile ("0 fifo.xml")); }, nullptr },

        { "Settings.xml a pipe", 30, 1,
          [] (const Home& h)
          {
              h.product().getChildFile ("Kalimba.xml").replaceWithText (preset ("Kalimba"));
              makeFifo (h.product().getChildFile ("Settings.xml"));
          },
          nullptr },

        { "a preset \"0 zero.xml\" linked to /dev/zero, sorting first", 60, 1,
          [] (const Home& h)
          {
              h.product().getChildFile ("Kalimba.xml").replaceWithText (preset ("Kalimba"));
              makeLink (h.product().getChildFile ("0 zero.xml"), "/dev/zero");
          },
          nullptr },

        { "340 000 attributes, read-only, a repeated name", 300, 1,
          [] (const Home& h)
          {
              h.product().getChildFile ("a.xml").replaceWithText (preset ("Kalimba"));
              const auto crowded = h.product().getChildFile ("b.xml");
              writeCrowdedPreset (crowded, 340000);
              chmod (crowded.getFullPathName().toRawUTF8(), 0444);
          },
          nullptr },

        { "notes of 4 MB full of escaped characters", 300, 1,
          [] (const Home& h) { writeEscapedNotesPreset (h.product().getChildFile ("Escapes.xml")); }, nullptr },
    };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <display> [program ...]\n", argv[0]);
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    nemora::test::reportXErrorsWithoutEnding();

    const juce::String display (argv[1]);
    std::vector<juce::File> programs;

    // One connection held for the whole run: an X server started without -noreset resets when
    // its last client leaves, which drops the atoms the next start makes for its close request
    // and refuses connections opened at that moment (JUCE's wrapper then finds no display and
    // crashes at start).
    auto* keepAlive = XOpenDisplay (display.toRawUTF8());

    juce::String only;

    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument.startsWith ("--case="))
            only = argument.fromFirstOccurrenceOf ("=", false, false);
        else
            programs.emplace_back (juce::File::getCurrentWorkingDirectory().getChildFile (argument));
    }

    if (programs.empty())
        programs.emplace_back (NEMORA_STANDALONE_PROGRAM);

    // Inherited by every program started below.
    const rlim_t dataLimit = (rlim_t) 1 << 30;
    const rlimit data { dataLimit, dataLimit };
    setrlimit (RLIMIT_DATA, &data);

    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});

    for (const auto& c : cases())
    {
        if (! juce::String (c.name).contains (only))
            continue;

        std::printf ("%s\n", c.name);

        for (const auto& program : programs)
        {
            const Home home;
            c.prepare (home);
            const auto before = describeFolder (home.folder);

            std::printf ("  %s\n", program.getFullPathName().toRawUTF8());

            for (int start = 0; start < c.starts; ++start)
            {
                const auto run = startAndClose (program, display, home, c.limitSeconds, c.interact);
                const auto files = c.afterEachStart != nullptr ? c.afterEachStart (home)
                                                               : differences (before, describeFolder (home.folder));

                std::printf ("    start %d: %s; %s\n", start + 1, describe (run, c.limitSeconds).toRawUTF8(), files.toRawUTF8());
                std::fflush (stdout);
            }
        }
    }

    setenv ("HOME", previousHome.toRawUTF8(), 1);

    if (keepAlive != nullptr)
        XCloseDisplay (keepAlive);

    return 0;
}
