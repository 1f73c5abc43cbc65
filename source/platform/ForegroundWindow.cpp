/*
 * Answers whether this process owns the window in front, and where the pointer rests on a native
 * window. Each answer goes through a replaceable test: a function-local std::function that, when
 * non-empty, is used instead of the window system. On X11 the front window comes from
 * _NET_ACTIVE_WINDOW on the root window, and its owner from that window's _NET_WM_PID. Any missing
 * atom, property or window yields true, so doubt always falls on "in front". The plain calls share
 * one display opened for the process's lifetime; the *OnDisplay calls open and close a connection
 * of their own. On Windows the foreground window's process id is compared, and elsewhere the
 * answer is always true.
 */
#include "platform/ForegroundWindow.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>

#if JUCE_LINUX || JUCE_BSD
 #include "platform/XlibCalls.h"
 #include <unistd.h>
#elif JUCE_WINDOWS
 #include <windows.h>
#endif

namespace quenlor::platform
{
namespace
{
// A function-local static exists before its first use, whatever the order of static
// initialisation; an empty function means no replacement.
ForegroundTest& replacementTest()
{
    static ForegroundTest test;
    return test;
}

#if JUCE_LINUX || JUCE_BSD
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
    // data starts null so that the free below runs only when Xlib handed out a buffer.
    unsigned char* data = nullptr;

    // Asks for at most one 32-bit item at offset 0, without deleting the property; `found` then
    // requires the type, the format and exactly one item to match.
    const auto status = x.getWindowProperty (display, window, property, 0, 1, False, type,
                                             &actualType, &actualFormat, &itemCount, &bytesAfter, &data);
    const bool found = status == Success && data != nullptr && actualType == type
                    && actualFormat == 32 && itemCount == 1;

    if (found)
        value = *reinterpret_cast<unsigned long*> (data);   // Xlib hands 32-bit items out as longs

    // The buffer is freed whether or not it matched, on every path that got one.
    if (data != nullptr)
        x.freeData (data);

    return found;
}

bool askDisplay (XlibCalls& x, Display* display, int processId)
{
    const auto activeAtom = x.internAtom (display, "_NET_ACTIVE_WINDOW", True);
    const auto pidAtom = x.internAtom (display, "_NET_WM_PID", True);

    // With onlyIfExists set, None means no client ever created the atom, so no window manager
    // reports an active window and nothing speaks against this process.
    if (activeAtom == None)
        return true;

    unsigned long active = 0;

    // An active window of 0 means that no window is in front.
    if (! readSingleItem (x, display, x.defaultRootWindow (display), activeAtom, windowType, active) || active == 0)
        return true;

    unsigned long owner = 0;

    // A window without _NET_WM_PID cannot name its process, so it counts as this one's.
    if (pidAtom == None || ! readSingleItem (x, display, (Window) active, pidAtom, cardinalType, owner))
        return true;

    // Example: an active window's pid of 4211 against processId 4211 gives true; any other pid
    // gives false.
    return owner == (unsigned long) processId;
}

// A window named by _NET_ACTIVE_WINDOW may be gone by the time its pid is read.
bool queryDisplay (Display* display, int processId)
{
    return askIgnoringErrors (display, [&] { return askDisplay (XlibCalls::get(), display, processId); });
}

/** One connection to $DISPLAY for the process's lifetime: the tooltip asks several times a
    second while the mouse rests on the panel. */
struct DefaultDisplay
{
    // Opened on the first call and closed by the destructor at process exit.
    static Display* get()
    {
        static DefaultDisplay connection;
        return connection.display;
    }

    DefaultDisplay()
    {
        // When the library is not loaded, display stays null and systemTest() answers true.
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
    auto* display = DefaultDisplay::get();
    return display == nullptr || queryDisplay (display, (int) getpid());
}

PointerOnWindow systemPointerOn (void* nativeWindow)
{
    return askPointerOn (DefaultDisplay::get(), nativeWindow);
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

#if ! (JUCE_LINUX || JUCE_BSD)
// Elsewhere the framework's own view of the pointer stands.
PointerOnWindow systemPointerOn (void*) { return {}; }
#endif

PointerTest& replacementPointerTest()
{
    static PointerTest test;
    return test;
}
} // namespace

bool isThisProcessInFront()
{
    // Taken by reference so that the std::function is not copied on each call.
    if (auto& test = replacementTest())
        return test();

    return systemTest();
}

ForegroundTest setForegroundTest (ForegroundTest replacement)
{
    // std::exchange hands back the old replacement, so a test can restore it afterwards.
    return std::exchange (replacementTest(), std::move (replacement));
}

PointerOnWindow findPointerOn (void* nativeWindow)
{
    if (auto& test = replacementPointerTest())
        return test (nativeWindow);

    return systemPointerOn (nativeWindow);
}

PointerTest setPointerTest (PointerTest replacement)
{
    return std::exchange (replacementPointerTest(), std::move (replacement));
}

PointerOnWindow findPointerOnDisplay ([[maybe_unused]] const char* displayName, void* nativeWindow)
{
   #if JUCE_LINUX || JUCE_BSD
    auto& x = XlibCalls::get();

    if (! x.isLoaded())
        return {};

    // A connection of its own, closed before returning, so the shared one is never touched.
    auto* display = x.openDisplay (displayName);

    if (display == nullptr)
        return {};

    const auto answer = askPointerOn (display, nativeWindow);
    x.closeDisplay (display);
    return answer;
   #else
    return systemPointerOn (nativeWindow);
   #endif
}

bool isProcessInFrontOnDisplay ([[maybe_unused]] const char* displayName, [[maybe_unused]] int processId)
{
   #if JUCE_LINUX || JUCE_BSD
    auto& x = XlibCalls::get();

    // No library or no display gives true, the same leaning as isThisProcessInFront().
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
