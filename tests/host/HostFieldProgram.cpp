/*
 * Runs a text field in a second copy of this executable and lets the test read it through the X
 * server. FieldProgram::start launches the child with "--field-window" and eight numbers, reads
 * one stdout line holding the child's two window ids, then waits until the field is viewable.
 * runFieldProgram, on the child side, creates the windows and prints their ids on the first
 * MapNotify. It also rewrites a string property on the field after every key, and text() reads
 * that property back over the test's own connection. A click moves the focus to the field only
 * when the focus is outside the child's window.
 */
#include "HostFieldProgram.h"

#include "HostWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/prctl.h>
#include <csignal>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nemora::host
{
namespace
{
// Both processes intern this name, so the atom is the same on the server; the child writes the
// property and text() reads it.
constexpr const char* textProperty = "NEMORA_FIELD_TEXT";

/** True when the keyboard focus is on `window` or on a window inside it. */
bool focusIsInside (Display* display, ::Window window)
{
    ::Window focus = 0;
    int revert = 0;
    // The focus can be None (0) or PointerRoot, which are not real windows, so the walk below
    // stops on either.
    XGetInputFocus (display, &focus, &revert);

    while (focus != 0 && focus != PointerRoot)
    {
        if (focus == window)
            return true;

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        // XQueryTree fails for a destroyed window, and the focus then counts as outside.
        if (XQueryTree (display, focus, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        // A parent equal to the root ends the walk, since the program's window is a child of the
        // root.
        focus = parent == root ? 0 : parent;
    }

    return false;
}
} // namespace

bool FieldProgram::start (juce::Rectangle<int> area, juce::Rectangle<int> fieldArea)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    // The child's argv is then program, flag, area x y w h, field x y w h: ten entries, which is
    // what runFieldProgram checks for. With the default empty fieldArea, e.g. area (0, 0, 400,
    // 60), the tail is "0 0 0 0" and the window itself becomes the field.
    juce::StringArray arguments { self, "--field-window" };

    for (auto r : { area, fieldArea })
        arguments.addArray (juce::StringArray { juce::String (r.getX()), juce::String (r.getY()), juce::String (r.getWidth()),
                                                juce::String (r.getHeight()) });

    if (! process.start (arguments, juce::ChildProcess::wantStdOut))
        return false;

    // The program writes its window's and its field's numbers once they are mapped.
    std::string line;
    char c = 0;

    // If the child exits before writing, the read stops early and the line is empty or partial, so
    // strtoul gives 0 and start fails on field != 0.
    while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
        line += c;

    char* rest = nullptr;
    window = std::strtoul (line.c_str(), &rest, 10);
    // strtoul skips the space left at rest, so "12582913 12582914" splits into the two ids.
    field = std::strtoul (rest, nullptr, 10);
    auto* connection = getServerConnection();

    return field != 0 && pumpUntil ([this, connection]
    {
        XWindowAttributes a;
        XSync (connection, False);
        // IsViewable needs the field and every ancestor mapped; the XSync round-trip comes before
        // each look.
        return XGetWindowAttributes (connection, field, &a) != 0 && a.map_state == IsViewable;
    }, 10000);
}

void FieldProgram::stop()
{
    if (process.isRunning())
        process.kill();

    // Zeroing field makes isRunning false, which the test uses to read its own JUCE field instead.
    window = field = 0;
}

juce::String FieldProgram::text() const
{
    auto* connection = getServerConnection();
    const auto property = XInternAtom (connection, textProperty, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    juce::String text;

    // At most 1024 32-bit units (4096 bytes) are read, and only 8-bit data is accepted; a missing
    // property leaves text empty.
    if (XGetWindowProperty (connection, field, property, 0, 1024, False, XA_STRING, &type, &format, &count, &after, &data) == Success
        && data != nullptr && format == 8)
        text = juce::String (reinterpret_cast<const char*> (data), count);

    if (data != nullptr)
        XFree (data);

    return text;
}

int runFieldProgram (int argc, char** argv)
{
    // The field goes with the test program.
    prctl (PR_SET_PDEATHSIG, SIGTERM);

    // Too few arguments exits with 2, and a failed display with 1.
    if (argc < 10)
        return 2;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 1;

    const auto argument = [argv] (int i) { return std::atoi (argv[i]); };
    const auto makeWindow = [display] (::Window parent, int x, int y, int w, int h, unsigned long background)
    {
        // Each size is at least 1 because X rejects zero-sized windows; atoi turns a non-number
        // into 0.
        return XCreateSimpleWindow (display, parent, x, y, (unsigned int) juce::jmax (1, w), (unsigned int) juce::jmax (1, h), 0,
                                    BlackPixel (display, 0), background);
    };

    const auto window = makeWindow (DefaultRootWindow (display), argument (2), argument (3), argument (4), argument (5),
                                    argument (8) > 0 ? BlackPixel (display, 0) : WhitePixel (display, 0));
    // A positive field width makes a black window holding a white child field at the given offset;
    // otherwise the white window is the field itself.
    const auto field = argument (8) > 0 ? makeWindow (window, argument (6), argument (7), argument (8), argument (9), WhitePixel (display, 0))
                                        : window;
    XSelectInput (display, window, StructureNotifyMask);
    // Only the field gets button and key events, and both windows get map notifications.
    XSelectInput (display, field, ButtonPressMask | KeyPressMask | StructureNotifyMask);
    XStoreName (display, window, "another program's field");
    XMapWindow (display, field);
    // The child field is mapped first, so it becomes viewable together with its parent.
    XMapWindow (display, window);

    const auto property = XInternAtom (display, textProperty, False);
    std::string text;
    // The property exists and is empty before any key is pressed.
    XChangeProperty (display, field, property, XA_STRING, 8, PropModeReplace, nullptr, 0);

    // The loop has no exit: the process ends by stop()'s kill or by the SIGTERM set above.
    for (bool announced = false;;)
    {
        XEvent event;
        XNextEvent (display, &event);

        // announced keeps a later re-map from printing the ids a second time.
        if (event.type == MapNotify && event.xmap.window == window && ! announced)
        {
            std::printf ("%lu %lu\n", window, field);
            std::fflush (stdout);
            announced = true;
        }
        else if (event.type == ButtonPress && ! focusIsInside (display, window))
        {
            // The click's own timestamp is passed. Focus already inside the window is left alone,
            // and keys then reach the field only if focus is on it.
            XSetInputFocus (display, field, RevertToParent, event.xbutton.time);
        }
        else if (event.type == KeyPress)
        {
            char typed[8] = {};
            KeySym key = 0;
            // Return yields a control character that the filter below drops, so typing "lead\n"
            // stores "lead".
            const auto length = XLookupString (&event.xkey, typed, sizeof (typed), &key, nullptr);

            for (int i = 0; i < length; ++i)
                if (typed[i] >= ' ' && typed[i] <= '~')
                    text += typed[i];

            // The whole text is rewritten on each key, so text() always sees the full string.
            XChangeProperty (display, field, property, XA_STRING, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (text.data()), (int) text.size());
        }

        XFlush (display);
    }
}
} // namespace nemora::host
