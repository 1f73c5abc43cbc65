// What the built standalone program (or older builds named on the command line) does to the two
// files that all instances share, "Settings.xml" and "internalBPMShared.txt", when a user runs
// it twice at once or changes nothing. Each case runs with a HOME of its own, the programs on
// Xvfb servers that this tool starts, closed through their windows as a user closes them:
//
//     NemoraSharedFilesBench [program ...]
//
//  - two programs: the first switches to the light scheme, the second switches snap off, then
//    they quit in either order: whose change is left in "Settings.xml";
//  - "Settings.xml" with a comment and a scheme of 2, opened and closed without a change:
//    whether it was rewritten;
//  - the tempo file set to "90.00" (as another instance's typed tempo) while the program runs:
//    what it holds after the quit, and whether the quit rewrote it.

#include "common/FileChecks.h"
#include "common/XvfbServer.h"
#include "standalone/StandaloneProgram.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>


namespace
{
using nemora::test::NameState;
using nemora::test::StandaloneProgram;
using nemora::test::storedSetting;

const juce::Point<int> themeSwitchCentre { 796, 8 };
const juce::Point<int> snapSwitchCentre { 25, 8 };
const juce::Rectangle<int> wholePanel { 0, 0, 804, 386 };

/** A temporary HOME, made the process's own (the programs inherit it) for its lifetime. */
struct Home
{
    Home() : folder (juce::File::createTempFile ("nemora-shared-bench"))
    {
        product().createDirectory();
        previous = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~Home()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File product() const { return folder.getChildFile (".config/Quenlor Data/Nemora"); }
    juce::File settings() const { return product().getChildFile ("Settings.xml"); }
    juce::File tempo() const { return folder.getChildFile (".config/Quenlor Data/internalBPMShared.txt"); }

    juce::File folder;
    juce::String previous;
};

std::unique_ptr<StandaloneProgram> start (const juce::File& program, const juce::String& display)
{
    setenv ("DISPLAY", display.toRawUTF8(), 1);
    auto running = std::make_unique<StandaloneProgram> (program, display);

    if (! running->start())
        return nullptr;

    running->waitForSteadyPanel (wholePanel);
    return running;
}

/** Clicks a point and waits until the panel has changed and come to rest. */
void clickAndSettle (StandaloneProgram& running, juce::Point<int> at)
{
    const auto before = running.capturePanel();
    running.click (at);
    running.waitForPanel ([&] (const juce::Image& image) { return nemora::test::differingShare (image, before, wholePanel) > 0.0; }, 10000);
    running.waitForSteadyPanel (wholePanel);
}

juce::String twoPrograms (const juce::File& program, const std::array<juce::String, 2>& displays, bool secondQuitsFirst)
{
    const Home home;
    home.settings().replaceWithText ("<ALLSETTINGS><SETTING ID=\"glb_wsz\" Value=\"804\"/></ALLSETTINGS>");

    auto first = start (program, displays[0]);
    auto second = start (program, displays[1]);

    if (first == nullptr || second == nullptr)
        return "no window";

    clickAndSettle (*first, themeSwitchCentre);
    clickAndSettle (*second, snapSwitchCentre);

    (secondQuitsFirst ? second : first)->close();
    (secondQuitsFirst ? first : second)->close();

    const auto light = storedSetting (home.settings(), "glb_col") == 0;
    const auto snapOff = storedSetting (home.settings(), "glb_snp") == 0;
    return juce::String ("the first's light scheme ") + (light ? "kept" : "LOST") + ", the second's snap off "
         + (snapOff ? "kept" : "LOST");
}

juce::String untouchedSettings (const juce::File& program, const juce::String& display)
{
    const Home home;
    home.settings().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- mine -->\n<ALLSETTINGS>\n"
                                     "  <SETTING ID=\"glb_wsz\" Value=\"804\"/>\n  <SETTING ID=\"glb_col\" Value=\"2\"/>\n"
                                     "</ALLSETTINGS>\n");
    const auto before = NameState::of (home.settings());

    if (auto running = start (program, display))
        running->close();
    else
        return "no window";

    return NameState::of (home.settings()).isUntouchedSince (before) ? "left byte for byte" : "REWRITTEN";
}

juce::String tempoWrittenElsewhere (const juce::File& program, const juce::String& display)
{
    const Home home;
    home.settings().replaceWithText ("<ALLSETTINGS><SETTING ID=\"glb_wsz\" Value=\"804\"/></ALLSETTINGS>");

    auto running = start (program, display);

    if (running == nullptr)
        return "no window";

    home.tempo().replaceWithText ("90.00");
    const auto typed = NameState::of (home.tempo());
    running->close();

    return "holds \"" + home.tempo().loadFileAsString() + "\", " + (NameState::of (home.tempo()).isUntouchedSince (typed) ? "not written" : "WRITTEN");
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    nemora::test::reportXErrorsWithoutEnding();

    nemora::test::XvfbServer servers[2];

    if (! servers[0].start (700) || ! servers[1].start (760))
    {
        std::fprintf (stderr, "Xvfb could not be started\n");
        return 1;
    }

    const std::array<juce::String, 2> displays { servers[0].getName(), servers[1].getName() };
    std::vector<juce::File> programs;

    for (int i = 1; i < argc; ++i)
        programs.emplace_back (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));

    if (programs.empty())
        programs.emplace_back (NEMORA_STANDALONE_PROGRAM);

    for (const auto& program : programs)
    {
        std::printf ("%s\n", program.getFullPathName().toRawUTF8());
        std::printf ("  two programs, the second quits first: %s\n", twoPrograms (program, displays, true).toRawUTF8());
        std::printf ("  two programs, the first quits first:  %s\n", twoPrograms (program, displays, false).toRawUTF8());
        std::printf ("  Settings.xml with a comment and scheme 2, nothing changed: %s\n", untouchedSettings (program, displays[0]).toRawUTF8());
        std::printf ("  tempo file set to 90.00 while it runs, then quit: %s\n", tempoWrittenElsewhere (program, displays[0]).toRawUTF8());
        std::fflush (stdout);
    }

    return 0;
}
