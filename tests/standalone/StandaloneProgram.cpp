#include "StandaloneProgram.h"

#include <cstdlib>
#include <iostream>

// Xlib's macros (None, Bool, KeyPress ...) clash with JUCE's names: it comes after JUCE.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace nemora::test
{
namespace
{
/** The lowest set bit of a colour mask, and how many bits it has. */
struct Channel
{
    explicit Channel (unsigned long mask)
    {
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }

        max = mask;
    }

    juce::uint8 of (unsigned long pixel) const
    {
        return max == 0 ? 0 : (juce::uint8) (((pixel >> shift) & max) * 255 / max);
    }

    int shift = 0;
    unsigned long max = 0;
};

/** The window's WM_NAME as text; JUCE writes it as UTF-8, which XFetchName does not read. */
juce::String windowName (Display* connection, Window window)
{
    XTextProperty property {};

    if (XGetWMName (connection, window, &property) == 0 || property.value == nullptr)
        return {};

    const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (property.value), (int) property.nitems);
    XFree (property.value);
    return name;
}

int reportXError (Display*, XErrorEvent* event)
{
    std::cerr << "X error " << (int) event->error_code << " (request " << (int) event->request_code << ")\n";
    return 0;
}
} // namespace

void reportXErrorsWithoutEnding() { XSetErrorHandler (reportXError); }

struct StandaloneProgram::XConnection
{
    Display* connection = nullptr;
    Window window = 0;
};

StandaloneProgram::StandaloneProgram (juce::File programFile, juce::String displayName)
    : program (std::move (programFile)), display (std::move (displayName)), x (std::make_unique<XConnection>())
{
    x->connection = XOpenDisplay (display.toRawUTF8());
}

StandaloneProgram::~StandaloneProgram()
{
    if (isRunning())
        process->kill();

    if (x->connection != nullptr)
        XCloseDisplay (x->connection);
}

bool StandaloneProgram::start (int timeoutMs)
{
    if (x->connection == nullptr || ! program.existsAsFile())
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (x->connection, &eventBase, &errorBase, &major, &minor))
        return false;

    // JUCE listens for a close request only through atoms that exist when it starts; a window
    // manager would have made them, and there is none here.
    XInternAtom (x->connection, "WM_PROTOCOLS", False);
    XInternAtom (x->connection, "WM_DELETE_WINDOW", False);
    XSync (x->connection, False);

    // The program's output is of no interest; it goes nowhere rather than filling a pipe.
    process = std::make_unique<juce::ChildProcess>();

    if (! process->start (program.getFullPathName(), 0))
        return false;

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (findWindow())
            return true;

        if (! process->isRunning())
            return false;

        juce::Thread::sleep (50);
    }

    return false;
}

/** The program's main window: the largest mapped top-level window named "Nemora" (there is no
    window manager, so top-level windows are the root's children). */
bool StandaloneProgram::findWindow()
{
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    const auto root = DefaultRootWindow (x->connection);

    if (XQueryTree (x->connection, root, &rootReturn, &parent, &children, &count) == 0)
        return false;

    x->window = 0;
    int largest = 0;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (x->connection, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        if (windowName (x->connection, children[i]) == "Nemora" && attributes.width * attributes.height > largest)
        {
            largest = attributes.width * attributes.height;
            x->window = children[i];

            // The editor sits inside the window's frame, with the title bar above it.
            const auto border = (attributes.width - panelWidth) / 2;
            panelArea = { attributes.x + border, attributes.y + attributes.height - border - panelHeight, panelWidth, panelHeight };
        }
    }

    if (children != nullptr)
        XFree (children);

    return x->window != 0 && panelArea.getX() >= 0 && panelArea.getY() >= 0;
}

bool StandaloneProgram::close (int timeoutMs)
{
    if (! isRunning())
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = x->window;
    event.xclient.message_type = XInternAtom (x->connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (x->connection, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (x->connection, x->window, False, NoEventMask, &event);
    XSync (x->connection, False);

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (process->isRunning())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        wakeProgram();
        juce::Thread::sleep (100);
    }

    return true;
}

/** JUCE reads the program's X connection only when its socket has data. Events that arrive
    while the program waits for a reply (a timer asking where the pointer is, say) are read
    into Xlib's queue with that reply, and stay there until more data comes: a click or a
    close request lies unhandled. On a desktop more always comes (pointer motion, a window
    manager's properties); this bare server sends nothing, so whoever waits for the program
    to act sends a property change on its window, which the program reads and ignores. */
void StandaloneProgram::wakeProgram() const
{
    if (x->connection == nullptr || x->window == 0)
        return;

    const auto property = XInternAtom (x->connection, "NEMORA_TEST_WAKE", False);
    const long value = 1;
    XChangeProperty (x->connection, x->window, property, XA_INTEGER, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&value), 1);
    XFlush (x->connection);
}

juce::Image StandaloneProgram::capturePanel() const
{
    if (x->connection == nullptr || panelArea.isEmpty())
        return {};

    auto* shot = XGetImage (x->connection, DefaultRootWindow (x->connection), panelArea.getX(), panelArea.getY(),
                            (unsigned int) panelArea.getWidth(), (unsigned int) panelArea.getHeight(), AllPlanes, ZPixmap);

    if (shot == nullptr)
        return {};

    const Channel red (shot->red_mask), green (shot->green_mask), blue (shot->blue_mask);
    juce::Image image (juce::Image::RGB, panelArea.getWidth(), panelArea.getHeight(), false);

    for (int row = 0; row < image.getHeight(); ++row)
    {
        for (int column = 0; column < image.getWidth(); ++column)
        {
            const auto pixel = XGetPixel (shot, column, row);
            image.setPixelAt (column, row, juce::Colour (red.of (pixel), green.of (pixel), blue.of (pixel)));
        }
    }

    XDestroyImage (shot);
    return image;
}

void StandaloneProgram::click (juce::Point<int> panelPoint)
{
    const auto onScreen = panelArea.getPosition() + panelPoint;

    XTestFakeMotionEvent (x->connection, -1, onScreen.x, onScreen.y, CurrentTime);
    XSync (x->connection, False);
    juce::Thread::sleep (60);

    XTestFakeButtonEvent (x->connection, 1, True, CurrentTime);
    XSync (x->connection, False);
    juce::Thread::sleep (60);

    XTestFakeButtonEvent (x->connection, 1, False, CurrentTime);
    XSync (x->connection, False);
    juce::Thread::sleep (60);
    wakeProgram();
}

juce::Image StandaloneProgram::waitForPanel (const std::function<bool (const juce::Image&)>& done, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    juce::Image image;

    while (juce::Time::getMillisecondCounter() < end)
    {
        wakeProgram();
        image = capturePanel();

        if (image.isValid() && done (image))
            break;

        juce::Thread::sleep (100);
    }

    return image;
}

juce::Image StandaloneProgram::waitForSteadyPanel (juce::Rectangle<int> area, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    auto previous = capturePanel();

    while (juce::Time::getMillisecondCounter() < end)
    {
        wakeProgram();
        juce::Thread::sleep (200);
        auto image = capturePanel();

        if (image.isValid() && previous.isValid() && differingShare (image, previous, area, 2) == 0.0)
            return image;

        previous = image;
    }

    return previous;
}

//==============================================================================
bool closeColours (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    int differing = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! closeColours (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                ++differing;

    return area.isEmpty() ? 0.0 : (double) differing / (double) (area.getWidth() * area.getHeight());
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return image.isValid() && out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace nemora::test
