// The platform's questions to the window system against a real X server (Xvfb): the foreground
// window, whose root and window properties the test writes itself as a window manager would;
// where the pointer rests on a window among others; and clicks in other windows.

#include "common/XvfbServer.h"
#include "platform/ClickWatcher.h"
#include "platform/ForegroundWindow.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <unistd.h>

#if NEMORA_TEST_WITH_XLIB
 #include <X11/Xlib.h>
 #include <X11/extensions/XTest.h>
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

    /** A window shown on the screen (or inside `parent`), in front of those shown before. */
    Window showWindow (juce::Rectangle<int> area, Window parent = 0)
    {
        const auto window = XCreateSimpleWindow (display, parent != 0 ? parent : root, area.getX(), area.getY(),
                                                 (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
        return window;
    }

    void warpPointer (juce::Point<int> p)
    {
        XWarpPointer (display, None, root, 0, 0, 0, 0, p.x, p.y);
        XSync (display, False);
    }

    /** A press and release of a button (1 to 3 the mouse's, 4 and 5 the wheel's). */
    void pressButton (unsigned int button)
    {
        XTestFakeButtonEvent (display, button, True, CurrentTime);
        XTestFakeButtonEvent (display, button, False, CurrentTime);
        XSync (display, False);
    }

    quenlor::platform::PointerOnWindow pointerOn (Window window) const
    {
        return quenlor::platform::findPointerOnDisplay (server.getName().toRawUTF8(), (void*) (juce::pointer_sized_uint) window);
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

//==============================================================================
using Place = quenlor::platform::PointerOnWindow::Place;

// Window a at (0, 0, 100, 100) with a child at (10, 10, 20, 20), and window b at (50, 50, 100,
// 100) shown after it, in front of it.
TEST_F (XServerFixture, ThePointerRestsOnTheWindowShownUnderIt)
{
    const auto a = showWindow ({ 0, 0, 100, 100 });
    showWindow ({ 10, 10, 20, 20 }, a);
    const auto b = showWindow ({ 50, 50, 100, 100 });

    struct Case { juce::Point<int> pointer; Window window; Place place; juce::Point<int> inWindow; };

    for (const auto& c : { Case { { 5, 5 }, a, Place::onWindow, { 5, 5 } },
                           Case { { 20, 20 }, a, Place::onWindow, { 20, 20 } },     // on its child
                           Case { { 75, 75 }, a, Place::elsewhere, {} },            // b lies over a
                           Case { { 75, 75 }, b, Place::onWindow, { 25, 25 } },
                           Case { { 20, 20 }, b, Place::elsewhere, {} },
                           Case { { 300, 300 }, a, Place::elsewhere, {} },
                           Case { { 5, 5 }, 0, Place::unknown, {} } })
    {
        warpPointer (c.pointer);
        const auto found = pointerOn (c.window);
        EXPECT_EQ (found.place, c.place) << c.pointer.toString() << " on window " << c.window;

        if (c.place == Place::onWindow)
        {
            EXPECT_EQ (juce::Point<int> (found.x, found.y), c.inWindow) << c.pointer.toString();
        }
    }

    // Raised over b, a is in front where they overlap.
    XRaiseWindow (display, a);
    warpPointer ({ 75, 75 });
    EXPECT_EQ (pointerOn (a).place, Place::onWindow);
    EXPECT_EQ (pointerOn (b).place, Place::elsewhere);
}

TEST_F (XServerFixture, ThePointerOnAWindowThatIsGone)
{
    const auto a = showWindow ({ 0, 0, 100, 100 });
    XDestroyWindow (display, a);
    warpPointer ({ 5, 5 });

    EXPECT_EQ (pointerOn (a).place, Place::elsewhere);   // and the X error does not end the process
}

// A press of a mouse button is a click elsewhere when the pointer is off the watched window; the
// watched window's own clicks and the wheel are not.
TEST_F (XServerFixture, AClickWatcherTellsOfClicksInOtherWindows)
{
    int event = 0, error = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (display, &event, &error, &major, &minor))
        GTEST_SKIP() << "no test extension";

    showWindow ({ 0, 0, 100, 100 });
    const auto watched = showWindow ({ 200, 0, 100, 100 });
    quenlor::platform::ClickWatcher watcher ((void*) (juce::pointer_sized_uint) watched, server.getName().toRawUTF8());
    ASSERT_TRUE (watcher.isWatching());

    struct Case { const char* what; juce::Point<int> pointer; unsigned int button; bool elsewhere; };

    for (const auto& c : { Case { "a click on the other window", { 50, 50 }, 1, true },
                           Case { "a right click on the bare screen", { 500, 500 }, 3, true },
                           Case { "a click on the watched window", { 250, 50 }, 1, false },
                           Case { "the wheel over the other window", { 50, 50 }, 4, false },
                           Case { "nothing", { 50, 50 }, 0, false } })
    {
        warpPointer (c.pointer);

        if (c.button != 0)
            pressButton (c.button);

        EXPECT_EQ (watcher.clickedElsewhere(), c.elsewhere) << c.what;
        EXPECT_FALSE (watcher.clickedElsewhere()) << c.what << ", asked again";
    }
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
