#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace nemora::test
{
/** An Xvfb server on a display number of its own, for tests that need a real display. Never
    display 0: JUCE falls back to ":0.0" when DISPLAY is unset, so a server there would give
    the other, headless test processes of a parallel run a display. */
class XvfbServer
{
public:
    ~XvfbServer() { stop(); }

    /** Tries display numbers from `firstNumber` + (process id mod 400) on; false when Xvfb is
        missing or no number in the range was free. */
    bool start (int firstNumber, const juce::String& screen = "1280x800x24")
    {
        if (! juce::File ("/usr/bin/Xvfb").existsAsFile())
            return false;

        const auto first = firstNumber + (int) (getpid() % 400);

        for (int number = first; number < first + 40; ++number)
        {
            if (! server.start ({ "/usr/bin/Xvfb", ":" + juce::String (number), "-displayfd", "1", "-nolisten", "tcp",
                                  "-screen", "0", screen },
                                juce::ChildProcess::wantStdOut))
                return false;

            // Xvfb writes the display number once it listens; a taken number ends it silently.
            if (readLine() == juce::String (number))
            {
                name = ":" + juce::String (number);
                return true;
            }

            server.kill();
        }

        return false;
    }

    void stop()
    {
        if (name.isNotEmpty())
            server.kill();

        name.clear();
    }

    /** ":n", or empty while no server runs. */
    const juce::String& getName() const noexcept { return name; }

private:
    juce::String readLine()
    {
        juce::String line;
        char c = 0;

        while (server.readProcessOutput (&c, 1) == 1 && c != '\n')
            line += c;

        return line.trim();
    }

    juce::ChildProcess server;
    juce::String name;
};
} // namespace nemora::test
