// The foreground-window test against a real X server (Xvfb) whose root and window
// properties the test writes itself, as a window manager would.

#include "platform/ForegroundWindow.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cstdlib>
#include <unistd.h>

namespace
{
/** An Xvfb server of its own for the fixture, and the few Xlib calls the test needs. */
class XServerFixture : public ::testing::Test
{
protected:
    juce::ChildProcess server;
    juce::DynamicLibrary x11;
    juce::String displayName;
    Display* display = nullptr;
    Window root = 0;

    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
    Window (*createSimpleWindow) (Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long) = nullptr;
    int (*destroyWindow) (Display*, Window) = nullptr;
    int (*changeProperty) (Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;

    void SetUp() override
    {
        if (! loadXlib())
            GTEST_SKIP() << "libX11 is not installed";

        if (! juce::File ("/usr/bin/Xvfb").existsAsFile())
            GTEST_SKIP() << "Xvfb is not installed";

        ASSERT_TRUE (startServer()) << "no free display for Xvfb";

        for (int attempt = 0; attempt < 100 && display == nullptr; ++attempt)
        {
            display = openDisplay (displayName.toRawUTF8());
            if (display == nullptr)
                juce::Thread::sleep (50);
        }

        ASSERT_NE (display, nullptr) << "cannot reach " << displayName;
        root = DefaultRootWindow (display);
    }

    void TearDown() override
    {
        if (display != nullptr)
            closeDisplay (display);

        server.kill();
    }

    bool loadXlib()
    {
        if (! x11.open ("libX11.so.6"))
            return false;

        openDisplay = (decltype (openDisplay)) x11.getFunction ("XOpenDisplay");
        closeDisplay = (decltype (closeDisplay)) x11.getFunction ("XCloseDisplay");
        internAtom = (decltype (internAtom)) x11.getFunction ("XInternAtom");
        createSimpleWindow = (decltype (createSimpleWindow)) x11.getFunction ("XCreateSimpleWindow");
        destroyWindow = (decltype (destroyWindow)) x11.getFunction ("XDestroyWindow");
        changeProperty = (decltype (changeProperty)) x11.getFunction ("XChangeProperty");
        sync = (decltype (sync)) x11.getFunction ("XSync");
        return openDisplay != nullptr && closeDisplay != nullptr && internAtom != nullptr && createSimpleWindow != nullptr
            && destroyWindow != nullptr && changeProperty != nullptr && sync != nullptr;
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
        return createSimpleWindow (display, root, 0, 0, 10, 10, 0, 0, 0);
    }

    void setLong (Window window, const char* property, Atom type, unsigned long value)
    {
        changeProperty (display, window, internAtom (display, property, False), type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*> (&value), 1);
        sync (display, False);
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
    internAtom (display, "_NET_WM_PID", False);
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
    destroyWindow (display, window);
    sync (display, False);

    EXPECT_TRUE (thisProcessInFront());   // and the X error does not end the process
}

//==============================================================================
TEST (ForegroundWindow, NoDisplayCountsAsInFront)
{
    EXPECT_TRUE (quenlor::platform::isProcessInFrontOnDisplay (":65000", (int) getpid()));
}

TEST (ForegroundWindow, TheHeadlessRunCountsAsInFront)
{
    if (std::getenv ("DISPLAY") != nullptr)
        GTEST_SKIP() << "a display is set";

    EXPECT_TRUE (quenlor::platform::isThisProcessInFront());
}

TEST (ForegroundWindow, TestsCanReplaceTheQuestion)
{
    quenlor::platform::setForegroundTest ([] { return false; });
    EXPECT_FALSE (quenlor::platform::isThisProcessInFront());

    quenlor::platform::setForegroundTest (nullptr);
}
} // namespace
