#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nemora::test
{
/** An Xvfb server on a display number of its own, for tests that need a real display. Never
    display 0: JUCE falls back to ":0.0" when DISPLAY is unset, so a server there would give
    the other, headless test processes of a parallel run a display.

    The server never outlives the test program: it is stopped by the destructor (also of a
    static instance, at exit), and the kernel ends it when the thread that started it dies
    in any other way (a crash, an abort, a kill by CTest's time-out), so no orphan servers
    are left to fill the display numbers of later runs. Start it from the main thread, which
    lives as long as the program. */
class XvfbServer
{
public:
    XvfbServer() = default;
    XvfbServer (const XvfbServer&) = delete;
    XvfbServer& operator= (const XvfbServer&) = delete;
    ~XvfbServer() { stop(); }

    /** Tries display numbers from `firstNumber` + (process id mod 400) on; false when Xvfb is
        missing or no number in the range was free. */
    bool start (int firstNumber, const juce::String& screen = "1280x800x24")
    {
        stop();

        if (! juce::File (program).existsAsFile())
            return false;

        const auto first = firstNumber + (int) (getpid() % 400);

        for (int number = first; number < first + 40; ++number)
        {
            // Xvfb writes the display number once it listens; a taken number ends it silently.
            if (launch (number, screen) == juce::String (number))
            {
                name = ":" + juce::String (number);
                return true;
            }

            stop();
        }

        return false;
    }

    void stop()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            reap();
        }

        closeReadEnd();
        name.clear();
    }

    /** ":n", or empty while no server runs. */
    const juce::String& getName() const noexcept { return name; }

private:
    /** Starts Xvfb on `number` and returns what it wrote on its display pipe (empty when it
        ended without listening). */
    juce::String launch (int number, const juce::String& screen)
    {
        int fds[2];

        if (pipe2 (fds, O_CLOEXEC) != 0)
            return {};

        // Everything the child needs is made before the fork: only async-signal-safe calls after it.
        const auto display = ":" + juce::String (number);
        const auto fd = juce::String (fds[1]);
        // -noreset: by default the server resets whenever its last client leaves, which drops
        // the atoms a test made for the next program and ends any client whose connection is
        // still being set up at that moment (JUCE's standalone wrapper then finds no display
        // and crashes in its window's constructor).
        const char* args[] = { program, display.toRawUTF8(), "-displayfd", fd.toRawUTF8(), "-nolisten", "tcp",
                               "-noreset", "-screen", "0", screen.toRawUTF8(), nullptr };
        const auto parent = getpid();

        pid = fork();

        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);

            if (getppid() != parent)   // the parent died before the line above took effect
                _exit (1);

            fcntl (fds[1], F_SETFD, 0);   // the display pipe, and only it, survives the exec

            if (const auto devNull = open ("/dev/null", O_WRONLY); devNull >= 0)
            {
                dup2 (devNull, STDOUT_FILENO);
                dup2 (devNull, STDERR_FILENO);
            }

            execv (program, const_cast<char* const*> (args));
            _exit (127);
        }

        ::close (fds[1]);

        if (pid < 0)
        {
            pid = 0;
            ::close (fds[0]);
            return {};
        }

        readEnd = fds[0];
        return readLine();
    }

    juce::String readLine()
    {
        juce::String line;
        char c = 0;

        while (::read (readEnd, &c, 1) == 1 && c != '\n')
            line += c;

        return line.trim();
    }

    void reap()
    {
        // A server that does not end on SIGTERM within five seconds is killed.
        for (int i = 0; i < 500; ++i)
        {
            if (waitpid (pid, nullptr, WNOHANG) != 0)
            {
                pid = 0;
                return;
            }

            usleep (10000);
        }

        ::kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        pid = 0;
    }

    void closeReadEnd()
    {
        if (readEnd >= 0)
            ::close (readEnd);

        readEnd = -1;
    }

    static constexpr const char* program = "/usr/bin/Xvfb";
    pid_t pid = 0;
    int readEnd = -1;
    juce::String name;
};
} // namespace nemora::test
