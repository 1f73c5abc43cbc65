// The foreground-window test against a real X server (Xvfb) whose root and window
// properties the test writes itself, as a window manager would.

#include "common/XvfbServer.h"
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
    nemora::test::XvfbServer server;
    Display* display = nullptr;
    Window root = 0;

    void SetUp() override
    {
        if (! juce::File ("/usr/bin/Xvfb").existsAsFile())
            GTEST_SKIP() << "Xvfb is not installed";

        ASSERT_TRUE (server.start (200)) << "no free display for Xvfb";

        for (int attempt = 0; attempt < 1200 && display == nullptr; ++attempt)   // up to a minute
        {
            display = XOpenDisplay (server.getName().toRawUTF8());
            if (display == nullptr)
                juce::Thread::sleep (50);
        }

        ASSERT_NE (display, nullptr) << "cannot reach " << server.getName();
        root = DefaultRootWindow (display);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);

        server.stop();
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
        return quenlor::platform::isProcessInFrontOnDisplay (server.getName().toRawUTF8(), (int) getpid());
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
    EXPECT_TRUE (quenlor::platform::isProcessInFrontOnDisplay (server.getName().toRawUTF8(), (int) getpid() + 1));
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
