// The foreground-window test against a real X server (Xvfb) whose root and window
// properties the test writes itself, as a window manager would.

#include "platform/ForegroundWindow.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <unistd.h>

#if NEMORA_TEST_WITH_XLIB
 #include <X11/Xlib.h>
#endif

namespace
{
#if NEMORA_TEST_WITH_XLIB
/** An Xvfb server of its own for the fixture, and a connection to it. */
class XServerFixture : public ::testing::Test
{
protected:
    juce::ChildProcess server;
    juce::String displayName;
    Display* display = nullptr;
    Window root = 0;

    void SetUp() override
    {
        if (! juce::File ("/usr/bin/Xvfb").existsAsFile())
            GTEST_SKIP() << "Xvfb is not installed";

        ASSERT_TRUE (startServer()) << "no free display for Xvfb";

        for (int attempt = 0; attempt < 100 && display == nullptr; ++attempt)
        {
            display = XOpenDisplay (displayName.toRawUTF8());
            if (display == nullptr)
                juce::Thread::sleep (50);
        }

        ASSERT_NE (display, nullptr) << "cannot reach " << displayName;
        root = DefaultRootWindow (display);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);

        server.kill();
    }

    /** Starts Xvfb on a display number of its own. Never display 0: JUCE falls back to ":0.0"
        when DISPLAY is unset, so a server there would give the other, headless test processes
        of a parallel run a display. */
    bool startServer()
    {
        const auto first = 200 + (int) (getpid() % 500);

        for (int number = first; number < first + 40; ++number)
        {
            if (! server.start ({ "/usr/bin/Xvfb", ":" + juce::String (number), "-displayfd", "1", "-nolisten", "tcp" },
                                juce::ChildProcess::wantStdOut))
                return false;

            // Xvfb writes the display number once it listens; a taken number ends it silently.
            if (readLine() == juce::String (number))
            {
                displayName = ":" + juce::String (number);
                return true;
            }

            server.kill();
        }

        return false;
    }

    juce::String readLine()
    {
        juce::String line;
        char c = 0;

        while (server.readProcessOutput (&c, 1) == 1 && c != '\n')
            line += c;

        return line.trim();
    }

    Window makeWindow()
    {
        return XCreateSimpleWindow (display, root, 0, 0, 10, 10, 0, 0, 0);
    }

    void setLong (Window window, const char* property, Atom type, unsigned long value)
    {
        XChangeProperty (display, window, XInternAtom (display, property, False), type, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&value), 1);
        XSync (display, False);
    }

    void makeActive (Window window) { setLong (root, "_NET_ACTIVE_WINDOW", 33 /* XA_WINDOW */, window); }
    void setOwner (Window window, int pid) { setLong (window, "_NET_WM_PID", 6 /* XA_CARDINAL */, (unsigned long) pid); }

    bool thisProcessInFront() const
    {
        return quenlor::platform::isProcessInFrontOnDisplay (displayName.toRawUTF8(), (int) getpid());
    }
};

TEST_F (XServerFixture, NoActiveWindowCountsAsInFront)
{
    EXPECT_TRUE (thisProcessInFront());
}

TEST_F (XServerFixture, AWindowOfThisProcessInFront)
{
    const auto window = makeWindow();
    setOwner (window, (int) getpid());
    makeActive (window);

    EXPECT_TRUE (thisProcessInFront());
}

TEST_F (XServerFixture, AWindowOfAnotherProcessInFront)
{
    const auto window = makeWindow();
    setOwner (window, (int) getpid() + 1);
    makeActive (window);

    EXPECT_FALSE (thisProcessInFront());
    EXPECT_TRUE (quenlor::platform::isProcessInFrontOnDisplay (displayName.toRawUTF8(), (int) getpid() + 1));
}

TEST_F (XServerFixture, AWindowThatDoesNotNameItsProcess)
{
    const auto window = makeWindow();
    XInternAtom (display, "_NET_WM_PID", False);
    makeActive (window);

    EXPECT_TRUE (thisProcessInFront());
}

TEST_F (XServerFixture, TheActivePropertyNamingNoWindow)
{
    makeActive (0);
    EXPECT_TRUE (thisProcessInFront());
}

TEST_F (XServerFixture, AnActiveWindowThatIsGone)
{
    const auto window = makeWindow();
    setOwner (window, (int) getpid() + 1);
    makeActive (window);
    XDestroyWindow (display, window);
    XSync (display, False);

    EXPECT_TRUE (thisProcessInFront());   // and the X error does not end the process
}

#endif

//==============================================================================
TEST (ForegroundWindow, NoDisplayCountsAsInFront)
{
    EXPECT_TRUE (quenlor::platform::isProcessInFrontOnDisplay (":65000", (int) getpid()));
}

TEST (ForegroundWindow, TheHeadlessRunCountsAsInFront)
{
    // The test environment points DISPLAY at no server.
    EXPECT_TRUE (quenlor::platform::isThisProcessInFront());
}

TEST (ForegroundWindow, TestsCanReplaceTheQuestion)
{
    quenlor::platform::setForegroundTest ([] { return false; });
    EXPECT_FALSE (quenlor::platform::isThisProcessInFront());

    quenlor::platform::setForegroundTest (nullptr);
}
} // namespace
