#include "platform/ForegroundWindow.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
 #include <unistd.h>
#elif JUCE_WINDOWS
 #include <windows.h>
#endif

namespace quenlor::platform
{
namespace
{
ForegroundTest& replacementTest()
{
    static ForegroundTest test;
    return test;
}

#if JUCE_LINUX || JUCE_BSD
/** The few Xlib entry points the test needs, loaded at run time so that the program starts
    without libX11 and the widgets never see an X header. */
class XlibCalls
{
public:
    XlibCalls()
    {
        if (! library.open ("libX11.so.6") && ! library.open ("libX11.so"))
            return;

        openDisplay = (decltype (openDisplay)) library.getFunction ("XOpenDisplay");
        closeDisplay = (decltype (closeDisplay)) library.getFunction ("XCloseDisplay");
        defaultRootWindow = (decltype (defaultRootWindow)) library.getFunction ("XDefaultRootWindow");
        internAtom = (decltype (internAtom)) library.getFunction ("XInternAtom");
        getWindowProperty = (decltype (getWindowProperty)) library.getFunction ("XGetWindowProperty");
        freeData = (decltype (freeData)) library.getFunction ("XFree");
        setErrorHandler = (decltype (setErrorHandler)) library.getFunction ("XSetErrorHandler");
        sync = (decltype (sync)) library.getFunction ("XSync");
    }

    bool isLoaded() const noexcept
    {
        return openDisplay != nullptr && closeDisplay != nullptr && defaultRootWindow != nullptr
            && internAtom != nullptr && getWindowProperty != nullptr && freeData != nullptr
            && setErrorHandler != nullptr && sync != nullptr;
    }

    static XlibCalls& get()
    {
        static XlibCalls calls;
        return calls;
    }

    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    Window (*defaultRootWindow) (Display*) = nullptr;
    Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty) (Display*, Window, Atom, long, long, Bool, Atom,
                              Atom*, int*, unsigned long*, unsigned long*, unsigned char**) = nullptr;
    int (*freeData) (void*) = nullptr;
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;

private:
    juce::DynamicLibrary library;
};

constexpr Atom windowType = 33;   // XA_WINDOW
constexpr Atom cardinalType = 6;  // XA_CARDINAL

/** Reads a property that holds one 32-bit item; false when the window has no such property
    (or no longer exists). */
bool readSingleItem (XlibCalls& x, Display* display, Window window, Atom property, Atom type,
                     unsigned long& value)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long itemCount = 0, bytesAfter = 0;
    unsigned char* data = nullptr;

    const auto status = x.getWindowProperty (display, window, property, 0, 1, False, type,
                                             &actualType, &actualFormat, &itemCount, &bytesAfter, &data);
    const bool found = status == Success && data != nullptr && actualType == type
                    && actualFormat == 32 && itemCount == 1;

    if (found)
        value = *reinterpret_cast<unsigned long*> (data);   // Xlib hands 32-bit items out as longs

    if (data != nullptr)
        x.freeData (data);

    return found;
}

// A window named by _NET_ACTIVE_WINDOW may be gone by the time its pid is read; the default
// Xlib handler would end the process on that BadWindow error.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

bool askDisplay (XlibCalls& x, Display* display, int processId)
{
    const auto activeAtom = x.internAtom (display, "_NET_ACTIVE_WINDOW", True);
    const auto pidAtom = x.internAtom (display, "_NET_WM_PID", True);

    if (activeAtom == None)
        return true;

    unsigned long active = 0;

    if (! readSingleItem (x, display, x.defaultRootWindow (display), activeAtom, windowType, active) || active == 0)
        return true;

    unsigned long owner = 0;

    if (pidAtom == None || ! readSingleItem (x, display, (Window) active, pidAtom, cardinalType, owner))
        return true;

    return owner == (unsigned long) processId;
}

bool queryDisplay (Display* display, int processId)
{
    auto& x = XlibCalls::get();
    const auto previousHandler = x.setErrorHandler (ignoreXError);
    const auto answer = askDisplay (x, display, processId);
    x.sync (display, False);
    x.setErrorHandler (previousHandler);
    return answer;
}

/** One connection to $DISPLAY for the process's lifetime: the tooltip asks several times a
    second while the mouse rests on the panel. */
struct DefaultDisplay
{
    DefaultDisplay()
    {
        if (XlibCalls::get().isLoaded())
            display = XlibCalls::get().openDisplay (nullptr);
    }

    ~DefaultDisplay()
    {
        if (display != nullptr)
            XlibCalls::get().closeDisplay (display);
    }

    Display* display = nullptr;
};

bool systemTest()
{
    static DefaultDisplay connection;

    if (connection.display == nullptr)
        return true;

    return queryDisplay (connection.display, (int) getpid());
}
#elif JUCE_WINDOWS
bool systemTest()
{
    const auto window = GetForegroundWindow();

    if (window == nullptr)
        return true;

    DWORD owner = 0;
    GetWindowThreadProcessId (window, &owner);
    return owner == GetCurrentProcessId();
}
#else
bool systemTest() { return true; }
#endif
} // namespace

bool isThisProcessInFront()
{
    if (auto& test = replacementTest())
        return test();

    return systemTest();
}

ForegroundTest setForegroundTest (ForegroundTest replacement)
{
    return std::exchange (replacementTest(), std::move (replacement));
}

bool isProcessInFrontOnDisplay ([[maybe_unused]] const char* displayName, [[maybe_unused]] int processId)
{
   #if JUCE_LINUX || JUCE_BSD
    auto& x = XlibCalls::get();

    if (! x.isLoaded())
        return true;

    auto* display = x.openDisplay (displayName);

    if (display == nullptr)
        return true;

    const auto answer = queryDisplay (display, processId);
    x.closeDisplay (display);
    return answer;
   #else
    return systemTest();
   #endif
}
} // namespace quenlor::platform
