// What the open panel costs, as a share of one core, read from the kernel's CPU time of the
// process (and, in the host case, of its threads) over fixed stretches:
//
//     NemoraPanelCpuBench standalone [readings] [seconds] [program ...]
//         the built standalone program (or the given ones, e.g. a copy of an older build) left
//         at rest: no notes, no audio device (there is none here), the pointer away from its
//         window. Each program runs on an Xvfb server and with a temporary HOME (the factory
//         bank, no settings) of its own; several run side by side and are read over the same
//         stretches, so that the machine's other work moves them alike. Beside the CPU share
//         each reading gives the process's context switches per second (all its threads):
//         at rest the panel's cost is mostly the wakeups of timers.
//
//     NemoraPanelCpuBench host [readings] [seconds]
//         the processor and its editor in this program, as a host holds them, on an Xvfb
//         server of its own, with a host-side render loop on a thread of its own that runs
//         256-sample blocks at 48 kHz in real time (it sleeps until each block is due) and
//         holds a four-note chord with two LFO depths up, so the meter and two lamps move.
//         Prints the process and, apart, its message thread and its render thread.
//
// Each reading is CPU time (user + system, from /proc/<pid>/stat) divided by the wall time of
// its stretch; the machine's other work moves the figures, so take several readings.
//
// Xvfb reports no refresh rate, so JUCE's repaint clock runs at its 100 Hz fallback there;
// on a desktop's 60 Hz display it runs at 60 Hz.

#include "common/XvfbServer.h"
#include "plugin/RarorAvezaAudioProcessorEditor.h"
#include "engine/parameters/ParameterTable.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Xlib's macros clash with JUCE's names: it comes after JUCE.
#include <X11/Xlib.h>

namespace
{
using Clock = std::chrono::steady_clock;

/** User plus system time in seconds from a /proc stat file (fields 14 and 15); -1 when it
    cannot be read. The command name (field 2) may hold spaces: the fields are counted after
    its closing parenthesis. */
double cpuSeconds (const std::string& statPath)
{
    std::ifstream file (statPath);
    std::string text ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind (')');

    if (close == std::string::npos)
        return -1.0;

    std::istringstream fields (text.substr (close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;

    for (int number = 3; number <= 15 && fields >> field; ++number)
    {
        if (number == 14)
            utime = std::stoull (field);
        else if (number == 15)
            stime = std::stoull (field);
    }

    return (double) (utime + stime) / (double) sysconf (_SC_CLK_TCK);
}

std::string processStat (pid_t pid) { return "/proc/" + std::to_string (pid) + "/stat"; }
std::string threadStat (pid_t tid) { return "/proc/" + std::to_string (getpid()) + "/task/" + std::to_string (tid) + "/stat"; }

pid_t currentThreadId() { return (pid_t) syscall (SYS_gettid); }

/** A CPU time source read at the start and end of a stretch. */
struct Meter
{
    std::string name, statPath;
    double start = 0.0;
};

/** A fresh HOME whose product folder holds the factory bank, as after an installation. */
juce::File makeHome()
{
    auto home = juce::File::createTempFile ("nemora-panel-cpu-home");
    home.createDirectory();

    const auto product = home.getChildFile (".config").getChildFile ("Quenlor Data").getChildFile ("Nemora");
    product.createDirectory();

    for (const auto& file : juce::File (NEMORA_FACTORY_PRESETS).findChildFiles (juce::File::findFiles, false, "*.xml"))
        file.copyFileTo (product.getChildFile (file.getFileName()));

    return home;
}

/** A connection to the display that stands in for a window manager: it makes the atoms that
    JUCE only looks up (without them every query of a window's state fails with an X error, which
    a desktop never shows), and stays open, since the server forgets its atoms when its last
    client leaves. */
class DisplayConnection
{
public:
    explicit DisplayConnection (const juce::String& display) : connection (XOpenDisplay (display.toRawUTF8()))
    {
        if (connection == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (connection, name, False);

        XSync (connection, False);
    }

    ~DisplayConnection()
    {
        if (connection != nullptr)
            XCloseDisplay (connection);
    }

    bool isOpen() const noexcept { return connection != nullptr; }

    /** Puts the pointer in the bottom right corner of the screen, away from every window. */
    void movePointerAway()
    {
        const auto screen = DefaultScreen (connection);
        XWarpPointer (connection, 0, RootWindow (connection, screen), 0, 0, 0, 0,
                      DisplayWidth (connection, screen) - 1, DisplayHeight (connection, screen) - 1);
        XSync (connection, False);
    }

private:
    Display* connection;
};

/** Xlib ends the program on an X error by default; a bare Xvfb without a window manager lacks
    properties that JUCE's windows ask for. Report and go on, as desktop hosts do. */
int reportXError (Display*, XErrorEvent* event)
{
    std::fprintf (stderr, "X error %d (request %d)\n", (int) event->error_code, (int) event->request_code);
    return 0;
}

void printReading (int reading, double wallSeconds, const std::vector<Meter>& meters, const std::vector<double>& ends)
{
    std::printf ("reading %d (%.2f s):", reading, wallSeconds);

    for (size_t i = 0; i < meters.size(); ++i)
        std::printf ("  %s %.2f %%", meters[i].name.c_str(), 100.0 * (ends[i] - meters[i].start) / wallSeconds);

    std::printf ("\n");
    std::fflush (stdout);
}

//==============================================================================
/** Context switches of a process so far, voluntary and not, summed over its threads; -1 when
    it cannot be read. */
double contextSwitches (pid_t pid)
{
    double total = 0.0;
    bool any = false;

    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
    {
        juce::StringArray lines;
        lines.addLines (task.getChildFile ("status").loadFileAsString());

        for (const auto& line : lines)
            if (line.startsWith ("voluntary_ctxt_switches:") || line.startsWith ("nonvoluntary_ctxt_switches:"))
            {
                total += line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();
                any = true;
            }
    }

    return any ? total : -1.0;
}

/** One standalone program at rest on an Xvfb server and in a HOME of its own. */
class RestingProgram
{
public:
    bool start (const std::string& programPath)
    {
        program = programPath;

        if (! server.start (300, "1920x1080x24"))
            return false;

        display = std::make_unique<DisplayConnection> (server.getName());

        if (! display->isOpen())
            return false;

        home = makeHome();

        // Made before the fork: only async-signal-safe calls after it.
        std::vector<std::string> environment { "DISPLAY=" + server.getName().toStdString(),
                                               "HOME=" + home.getFullPathName().toStdString() };

        for (auto** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp (*variable, "DISPLAY=", 8) != 0 && std::strncmp (*variable, "HOME=", 5) != 0)
                environment.emplace_back (*variable);

        std::vector<char*> environmentPointers;

        for (auto& variable : environment)
            environmentPointers.push_back (variable.data());

        environmentPointers.push_back (nullptr);
        pid = fork();

        if (pid == 0)
        {
            if (const auto devNull = open ("/dev/null", O_WRONLY); devNull >= 0)
            {
                dup2 (devNull, STDOUT_FILENO);
                dup2 (devNull, STDERR_FILENO);
            }

            execle (program.c_str(), program.c_str(), (char*) nullptr, environmentPointers.data());
            _exit (127);
        }

        return pid > 0;
    }

    ~RestingProgram()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }

        if (home.exists())
            home.deleteRecursively();
    }

    void movePointerAway() { display->movePointerAway(); }

    const std::string& getProgram() const noexcept { return program; }
    pid_t getPid() const noexcept { return pid; }

private:
    std::string program;
    nemora::test::XvfbServer server;
    std::unique_ptr<DisplayConnection> display;
    juce::File home;
    pid_t pid = 0;
};

int measureStandalone (int readings, double seconds, const std::vector<std::string>& programs)
{
    std::vector<std::unique_ptr<RestingProgram>> running;

    for (const auto& program : programs)
    {
        running.push_back (std::make_unique<RestingProgram>());

        if (! running.back()->start (program))
        {
            std::fprintf (stderr, "cannot start %s on an Xvfb server of its own\n", program.c_str());
            return 1;
        }
    }

    // Start-up (font loading, the preset scan, the first paints) is not what is measured.
    std::this_thread::sleep_for (std::chrono::seconds (2));

    for (auto& program : running)
        program->movePointerAway();

    std::this_thread::sleep_for (std::chrono::seconds (3));

    for (size_t i = 0; i < running.size(); ++i)
        std::printf ("program %zu: %s\n", i + 1, running[i]->getProgram().c_str());

    for (int reading = 1; reading <= readings; ++reading)
    {
        std::vector<double> cpuStart, switchesStart;

        for (auto& program : running)
        {
            cpuStart.push_back (cpuSeconds (processStat (program->getPid())));
            switchesStart.push_back (contextSwitches (program->getPid()));
        }

        const auto begin = Clock::now();
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        const std::chrono::duration<double> wall = Clock::now() - begin;
        std::printf ("reading %d (%.2f s):", reading, wall.count());

        for (size_t i = 0; i < running.size(); ++i)
        {
            const auto cpuEnd = cpuSeconds (processStat (running[i]->getPid()));
            const auto switchesEnd = contextSwitches (running[i]->getPid());

            if (cpuStart[i] < 0.0 || cpuEnd < 0.0 || switchesEnd < 0.0)
            {
                std::fprintf (stderr, "\nprogram %zu is not running\n", i + 1);
                return 1;
            }

            std::printf ("  program %zu %.2f %% %.0f switches/s", i + 1, 100.0 * (cpuEnd - cpuStart[i]) / wall.count(),
                         (switchesEnd - switchesStart[i]) / wall.count());
        }

        std::printf ("\n");
        std::fflush (stdout);
    }

    return 0;
}

//==============================================================================
/** Renders the processor in real time on a thread of its own, holding a chord from the first
    block on. */
class RenderLoop
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    explicit RenderLoop (RarorAvezaAudioProcessor& p) : processor (p)
    {
        thread = std::thread ([this] { run(); });
    }

    ~RenderLoop()
    {
        stop = true;
        thread.join();
    }

    pid_t getThreadId() const
    {
        while (threadId.load() == 0)
            std::this_thread::yield();

        return threadId.load();
    }

private:
    void run()
    {
        threadId = currentThreadId();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (auto note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));
        auto due = Clock::now();

        while (! stop)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
            due += period;
            std::this_thread::sleep_until (due);
        }
    }

    RarorAvezaAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<pid_t> threadId { 0 };
    std::thread thread;
};

/** Takes the readings from the message loop, then ends it. */
class Readings : private juce::Timer
{
public:
    Readings (std::vector<Meter> m, int count, double s) : meters (std::move (m)), readings (count), seconds (s)
    {
        startTimer (3000);   // start-up settles first
    }

private:
    void timerCallback() override
    {
        const auto now = Clock::now();

        if (reading > 0)
        {
            std::vector<double> ends;

            for (const auto& meter : meters)
                ends.push_back (cpuSeconds (meter.statPath));

            printReading (reading, std::chrono::duration<double> (now - begin).count(), meters, ends);
        }

        if (reading == readings)
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }

        for (auto& meter : meters)
            meter.start = cpuSeconds (meter.statPath);

        begin = now;
        ++reading;
        startTimer ((int) (seconds * 1000.0));
    }

    std::vector<Meter> meters;
    int readings;
    double seconds;
    int reading = 0;
    Clock::time_point begin;
};

int measureHost (DisplayConnection& display, int readings, double seconds)
{
    XSetErrorHandler (reportXError);
    juce::ScopedJuceInitialiser_GUI juce;

    auto processor = std::make_unique<RarorAvezaAudioProcessor>();
    processor->setRateAndBufferSizeDetails (RenderLoop::sampleRate, RenderLoop::blockSize);
    processor->prepareToPlay (RenderLoop::sampleRate, RenderLoop::blockSize);

    for (auto index : { param::lfomix, param::lfovolume })
    {
        auto& parameter = processor->getParameterObject (index);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (0.5f));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    juce::DocumentWindow window ("Nemora", juce::Colours::black, 0, true);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);
    display.movePointerAway();

    {
        RenderLoop renderLoop (*processor);
        Readings measuring ({ { "process", processStat (getpid()) },
                              { "message thread", threadStat (currentThreadId()) },
                              { "render thread", threadStat (renderLoop.getThreadId()) } },
                            readings, seconds);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    window.clearContentComponent();
    editor.reset();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";

    if (mode != "standalone" && mode != "host")
    {
        std::fprintf (stderr, "usage: NemoraPanelCpuBench standalone [readings] [seconds] [program ...]\n"
                              "       NemoraPanelCpuBench host [readings] [seconds]\n");
        return 2;
    }

    const auto readings = argc > 2 ? juce::jmax (1, std::atoi (argv[2])) : 3;
    const auto seconds = argc > 3 ? juce::jmax (1.0, std::atof (argv[3])) : 10.0;

    if (mode == "standalone")
    {
        std::vector<std::string> programs (argv + juce::jmin (argc, 4), argv + argc);

        if (programs.empty())
            programs.push_back (NEMORA_STANDALONE_PROGRAM);

        return measureStandalone (readings, seconds, programs);
    }

    nemora::test::XvfbServer server;

    if (! server.start (300, "1920x1080x24"))
    {
        std::fprintf (stderr, "no Xvfb server\n");
        return 1;
    }

    setenv ("DISPLAY", server.getName().toRawUTF8(), 1);
    DisplayConnection display (server.getName());

    if (! display.isOpen())
    {
        std::fprintf (stderr, "cannot open the display\n");
        return 1;
    }

    const auto home = makeHome();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto result = measureHost (display, readings, seconds);
    home.deleteRecursively();
    return result;
}
