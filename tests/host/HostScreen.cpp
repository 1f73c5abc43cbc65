/*
 * Drives and inspects the test's own X server. It sends fake pointer and key input through XTest
 * and walks the window tree to find the plug-in's shown view, the keyboard focus and
 * override-redirect popups. It also moves windows from outside the toolkit, predicts where a
 * tooltip stands and waits for it, and reads back and saves pictures. runOnOwnScreen starts a
 * private Xvfb, points DISPLAY and HOME at it and a temporary folder, and keeps one connection
 * only when XTest is present. It runs all tests inside a JUCE GUI initialiser and then closes that
 * connection. Every other helper here uses that single connection.
 */
#include "HostScreen.h"

#include "HostWindow.h"
#include "PumpUntil.h"
#include "common/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace nemora::host
{
namespace
{
// The connection set by runOnOwnScreen; all helpers below assume it is set.
Display* connection() { return getServerConnection(); }

::Window rootWindow() { return DefaultRootWindow (connection()); }

/** Xlib's default error handler ends the program. The host's own windowing asks for window
    manager properties that a bare Xvfb, with no window manager, does not have: report such
    errors and go on, as desktop hosts do. */
int reportXError (Display*, XErrorEvent* event)
{
    // Returning 0 lets Xlib carry on instead of ending the program.
    std::cerr << "X error " << (int) event->error_code << " (request " << (int) event->request_code << ")\n";
    return 0;
}

/** The window that holds `window`: 0 at the root, or when the window is gone. */
::Window parentOf (::Window window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    // XQueryTree fails for a destroyed window, which is reported as 0.
    if (XQueryTree (connection(), window, &root, &parent, &children, &count) == 0)
        return 0;

    if (children != nullptr)
        XFree (children);

    // Children of the root report 0, so climbing loops stop at the top level.
    return parent == root ? 0 : parent;
}

/** The window that a top-level host window stands in at the root: itself here, with no window
    manager to frame it. */
::Window topLevelOf (juce::Component& hostWindow)
{
    auto window = (::Window) nativeWindowOf (hostWindow);

    // This climbs until the parent is the root. After reparentFromOutside, the editor's window
    // climbs to the other program's window, and that window is what gets raised or moved.
    for (auto parent = parentOf (window); parent != 0; parent = parentOf (window))
        window = parent;

    return window;
}
} // namespace

void movePointer (juce::Point<int> screenPoint)
{
    // Screen -1 means the current screen; the coordinates are root coordinates.
    XTestFakeMotionEvent (connection(), -1, screenPoint.x, screenPoint.y, CurrentTime);
    XSync (connection(), False);
}

void clickPointer (int clicks)
{
    // Each click is a press and release at CurrentTime; clicks 2 sends two pairs back to back,
    // which typeTempo uses to open the tempo field.
    for (int i = 0; i < clicks; ++i)
    {
        XTestFakeButtonEvent (connection(), 1, True, CurrentTime);
        XTestFakeButtonEvent (connection(), 1, False, CurrentTime);
    }

    XSync (connection(), False);
}

void clickAt (juce::Point<int> screenPoint, int clicks)
{
    movePointer (screenPoint);
    // Pumping lets the toolkit handle the pointer's move before the button arrives.
    pumpMessages (100);
    clickPointer (clicks);
}

void turnWheelUp()
{
    XTestFakeButtonEvent (connection(), 4, True, CurrentTime);
    XTestFakeButtonEvent (connection(), 4, False, CurrentTime);
    XSync (connection(), False);
}

void pressKey (const char* keyName, bool down)
{
    // The name is a keysym name such as "a", "9" or "Return". An unknown one gives keycode 0,
    // which fails the expectation, but the event is still sent.
    const auto code = XKeysymToKeycode (connection(), XStringToKeysym (keyName));
    EXPECT_NE (code, 0) << "no key " << keyName;
    XTestFakeKeyEvent (connection(), code, down ? True : False, CurrentTime);
    XSync (connection(), False);
}

void typeText (const juce::String& text)
{
    for (auto c : text)
    {
        // "\n" is not a keysym name, so a newline becomes Return; each character is a press
        // followed by a release.
        const auto name = c == '\n' ? juce::String ("Return") : juce::String::charToString (c);
        pressKey (name.toRawUTF8(), true);
        pressKey (name.toRawUTF8(), false);
    }
}

unsigned long nativeWindowOf (juce::Component& hostWindow)
{
    auto* peer = hostWindow.getPeer();
    // 0 when the component is not on the desktop.
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

unsigned long shownWindowInside (juce::Component& hostWindow, juce::Rectangle<int> size)
{
    // XSync makes windows just created or mapped show in the tree.
    XSync (connection(), False);

    std::function<::Window (::Window)> find = [&] (::Window window) -> ::Window
    {
        XWindowAttributes a;

        // An unmapped or gone window ends its whole subtree, since nothing inside it can be
        // viewable.
        if (XGetWindowAttributes (connection(), window, &a) == 0 || a.map_state != IsViewable)
            return 0;

        ::Window root = 0, parent = 0, *children = nullptr, found = 0;
        unsigned int count = 0;

        // Children are searched before the window itself, so the deepest match wins: with host and
        // view both 804 x 385, the view's window is returned.
        if (XQueryTree (connection(), window, &root, &parent, &children, &count) != 0)
            for (unsigned int i = 0; i < count && found == 0; ++i)
                found = find (children[i]);

        if (children != nullptr)
            XFree (children);

        // The innermost: the host's windows around the view may have its size too.
        if (found == 0 && a.width == size.getWidth() && a.height == size.getHeight())
            found = window;

        return found;
    };

    const auto outer = (::Window) nativeWindowOf (hostWindow);
    return outer != 0 ? find (outer) : 0;
}

void raiseFromOutside (juce::Component& hostWindow)
{
    XRaiseWindow (connection(), topLevelOf (hostWindow));
    XSync (connection(), False);
}

void reparentFromOutside (juce::Component& hostWindow, unsigned long newParent, juce::Point<int> position)
{
    // A newParent of 0 puts the window back on the root; position is relative to the new parent.
    XReparentWindow (connection(), topLevelOf (hostWindow), newParent != 0 ? (::Window) newParent : rootWindow(), position.x, position.y);
    XSync (connection(), False);
}

void restackFromOutside (const std::vector<juce::Component*>& frontToBack)
{
    std::vector<::Window> windows;

    for (auto* window : frontToBack)
        windows.push_back (topLevelOf (*window));

    XRaiseWindow (connection(), windows.front());
    // XRestackWindows keeps the first window's place and stacks the rest below it in order, so
    // raising the first one beforehand puts the whole list on top.
    XRestackWindows (connection(), windows.data(), (int) windows.size());
    XSync (connection(), False);
}

void letKeysFollowThePointer()
{
    // With PointerRoot focus, keys go to whichever window is under the pointer.
    XSetInputFocus (connection(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync (connection(), False);
}

unsigned long focusedWindow()
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (connection(), &focus, &revert);
    // The result can be 0 (None) or 1 (PointerRoot) as well as a window.
    return focus;
}

// True when window equals ancestor or lies somewhere under it; the climb ends at a top level,
// where parentOf gives 0.
bool isInside (unsigned long window, unsigned long ancestor)
{
    // PointerRoot (1) is no window.
    for (auto w = (::Window) window; w > PointerRoot; w = parentOf (w))
        if (w == ancestor)
            return true;

    return false;
}

std::vector<PopupWindow> shownPopups()
{
    XSync (connection(), False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<PopupWindow> popups;

    // Only the root's direct children are checked, and a viewable override-redirect one counts as
    // a popup, because such windows bypass any window manager.
    if (XQueryTree (connection(), rootWindow(), &root, &parent, &children, &count) == 0)
        return popups;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes a;

        if (XGetWindowAttributes (connection(), children[i], &a) != 0 && a.map_state == IsViewable && a.override_redirect)
            popups.push_back ({ children[i], { a.x, a.y, a.width, a.height } });
    }

    if (children != nullptr)
        XFree (children);

    return popups;
}

namespace
{
/** A tip's text in the panel's bold face at height 14, laid out with balanced lines at most 250
    wide. */
juce::TextLayout layoutOf (const juce::String& tip)
{
    // The typeface is loaded once per process from the resource folder.
    static const auto bold = []
    {
        juce::MemoryBlock data;
        juce::File (NEMORA_RESOURCES).getChildFile ("RuvozBold.ttf").loadFileAsData (data);
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }();

    juce::AttributedString text;
    text.setJustification (juce::Justification::centredLeft);
    text.append (tip, juce::Font (bold).withHeight (14.0f));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (text, 250.0f);
    return layout;
}
} // namespace

juce::Rectangle<float> expectedTipBounds (const juce::String& tip, juce::Point<int> pointer, float scale)
{
    const auto layout = layoutOf (tip);
    // Width plus 14 and height plus 10, truncated: a 100.6 x 17.2 layout gives 114 x 27.
    const juce::Point<float> size ((float) (int) (layout.getWidth() + 14.0f), (float) (int) (layout.getHeight() + 10.0f));
    // The screen's middle is computed in unscaled units, as is the pointer below.
    const auto screenMiddle = juce::Point<float> ((float) DisplayWidth (connection(), 0), (float) DisplayHeight (connection(), 0)) / (2.0f * scale);
    const auto p = pointer.toFloat() / scale;
    // With a 1280 x 800 screen, scale 1 and pointer (700, 100), the middle is (640, 400): x lies
    // past it, so the corner x is 700 - 114 - 12 = 574; y does not, so the corner y is 106.
    const juce::Point<float> corner (p.x > screenMiddle.x ? p.x - size.x - 12.0f : p.x + 24.0f,
                                     p.y > screenMiddle.y ? p.y - size.y - 6.0f : p.y + 6.0f);
    return juce::Rectangle<float> (corner.x, corner.y, size.x, size.y) * scale;
}

int tipLines (const juce::String& tip)
{
    return layoutOf (tip).getNumLines();
}

bool standsAt (const PopupWindow& popup, juce::Rectangle<float> expected)
{
    // The corner may be off by up to 6 pixels, and each side by up to 2.
    return popup.bounds.toFloat().getTopLeft().getDistanceFrom (expected.getTopLeft()) <= 6.0f
        && std::abs ((float) popup.bounds.getWidth() - expected.getWidth()) <= 2.0f
        && std::abs ((float) popup.bounds.getHeight() - expected.getHeight()) <= 2.0f;
}

namespace
{
/** What a window holds in an area of it, read back from the server. */
juce::Image pictureOf (::Window window, juce::Rectangle<int> area)
{
    XSync (connection(), False);
    auto* image = XGetImage (connection(), window, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                             (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint32) (XGetPixel (image, x, y) | 0xff000000)));

    XDestroyImage (image);
    return picture;
}
} // namespace

bool samePictures (const juce::Image& a, const juce::Image& b)
{
    // An invalid image never matches, so the first look in waitForTip and in settledScreenPicture
    // starts the count at 0.
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

juce::Image windowPicture (const PopupWindow& popup)
{
    // The popup is read in its own coordinates, hence the zero origin.
    return pictureOf (popup.window, popup.bounds.withZeroOrigin());
}

std::optional<ShownTip> waitForTip (const juce::String& tip, juce::Point<int> pointer, float scale, juce::uint32 limitMilliseconds)
{
    const auto expected = expectedTipBounds (tip, pointer, scale);
    std::optional<ShownTip> found;
    juce::Image last;
    int steadyLooks = 0;
    std::vector<PopupWindow> shown;

    const auto came = pumpUntil ([&]
    {
        shown = shownPopups();

        // Anything but exactly one popup at the predicted place resets the steady count.
        if (shown.size() != 1 || ! standsAt (shown[0], expected))
        {
            steadyLooks = 0;
            return false;
        }

        auto picture = windowPicture (shown[0]);
        steadyLooks = samePictures (picture, last) ? steadyLooks + 1 : 0;
        last = picture;

        // Three matches in a row means four equal looks of the tip.
        if (steadyLooks < 3)
            return false;

        found = ShownTip { shown[0], picture };
        return true;
    }, limitMilliseconds);

    // On timeout, the popups of the last look are listed and an empty optional is returned.
    if (! came)
    {
        ADD_FAILURE() << "no tip \"" << tip.substring (0, 24) << "\" at " << expected.toString() << "; shown:";

        for (const auto& popup : shown)
            ADD_FAILURE() << "  " << popup.bounds.toString();
    }

    return found;
}

juce::Image screenPicture (juce::Rectangle<int> area)
{
    // The server reads only what lies on the screen.
    area = area.getIntersection ({ DisplayWidth (connection(), 0), DisplayHeight (connection(), 0) });
    // An area fully off screen gives an invalid image.
    return area.isEmpty() ? juce::Image() : pictureOf (rootWindow(), area);
}

juce::Image settledScreenPicture (juce::Rectangle<int> area)
{
    auto picture = screenPicture (area);
    int agreeing = 0;

    pumpUntil ([&]
    {
        pumpMessages (200);
        auto next = screenPicture (area);
        // As in settledPicture, five equal looks end the wait; otherwise pumpUntil's limit does.
        agreeing = samePictures (next, picture) ? agreeing + 1 : 0;
        picture = next;
        return agreeing >= 4;
    });

    return picture;
}

void writePicture (const juce::Image& picture, const juce::String& name)
{
    if (! picture.isValid())
    {
        ADD_FAILURE() << "no picture for " << name;
        return;
    }

    const auto folder = juce::File (NEMORA_HOST_PICTURES);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // The old file is deleted first, because FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (picture, stream)) << file.getFullPathName();
}

int runOnOwnScreen (int argc, char** argv, int firstDisplayNumber, const char* screenSize)
{
    ::testing::InitGoogleTest (&argc, argv);

    // The plug-in's own message thread takes over its windows whenever no view of it is open,
    // so Xlib is used from two threads: like every desktop host, initialise it for that first.
    XInitThreads();

    // Listing the tests needs no display. The server outlives the plug-in's module, which stays
    // loaded until the program ends and then closes the connections it opened: a static made
    // first is destroyed last.
    static nemora::test::XvfbServer server;
    // When only listing tests, no server is started and there is no display.
    auto displayAvailable = ! ::testing::GTEST_FLAG (list_tests) && server.start (firstDisplayNumber, screenSize);

    // HOME is pointed at a temporary folder that is deleted when the run ends.
    const auto home = juce::File::createTempFile ("nemora-host-screen-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    if (displayAvailable)
    {
        setenv ("DISPLAY", server.getName().toRawUTF8(), 1);
        XSetErrorHandler (reportXError);
        auto* display = XOpenDisplay (server.getName().toRawUTF8());
        int event = 0, error = 0, major = 0, minor = 0;

        // The connection is kept only when the server has XTest; otherwise it is closed and never
        // set, so tests that check for it skip.
        if (display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor))
            setServerConnection (display);
        else if (display != nullptr)
            XCloseDisplay (display);
    }
    else
    {
        // DISPLAY names no server, so nothing connects to any other display.
        setenv ("DISPLAY", ":headless", 1);
    }

    int result = 0;

    {
        // The scope makes JUCE shut down before the connection below is closed.
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (auto* display = getServerConnection())
    {
        // The connection is cleared before it is closed, so nothing reads it after XCloseDisplay.
        setServerConnection (nullptr);
        XCloseDisplay (display);
    }

    home.deleteRecursively();
    return result;
}
} // namespace nemora::host
