#include "platform/ClickWatcher.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
 #include "platform/XlibCalls.h"
#endif

namespace quenlor::platform
{
#if JUCE_LINUX || JUCE_BSD
/** A connection of its own that hears of every button press on the display (XInput2's raw
    events, which come to every client that asks for them, whoever's window is clicked). */
struct ClickWatcher::Connection
{
    Connection (void* windowToWatch, const char* displayName) : window (windowToWatch)
    {
        auto& x = XlibCalls::get();

        if (! x.hasXInput2() || windowToWatch == nullptr || (display = x.openDisplay (displayName)) == nullptr)
            return;

        int event = 0, error = 0, major = 2, minor = 0;

        if (! x.queryExtension (display, "XInputExtension", &inputOpcode, &event, &error)
            || x.queryXInputVersion (display, &major, &minor) != Success)
            return;

        unsigned char bits[XIMaskLen (XI_LASTEVENT)] = {};
        XISetMask (bits, XI_RawButtonPress);
        XIEventMask mask { XIAllMasterDevices, (int) sizeof (bits), bits };
        watching = x.selectXInputEvents (display, x.defaultRootWindow (display), &mask, 1) == Success;
        x.flush (display);
    }

    ~Connection()
    {
        if (display != nullptr)
            XlibCalls::get().closeDisplay (display);
    }

    /** True when a button press (not the wheel's) is waiting. */
    bool takePresses()
    {
        auto& x = XlibCalls::get();
        bool pressed = false;

        // A round trip first: every press the server made before it has come in.
        x.sync (display, False);

        while (x.pending (display) > 0)
        {
            XEvent event;
            x.nextEvent (display, &event);
            auto& cookie = event.xcookie;

            if (cookie.type != GenericEvent || cookie.extension != inputOpcode || ! x.getEventData (display, &cookie))
                continue;

            if (cookie.evtype == XI_RawButtonPress)
                pressed = pressed || isClickButton (static_cast<const XIRawEvent*> (cookie.data)->detail);

            x.freeEventData (display, &cookie);
        }

        return pressed;
    }

    static bool isClickButton (int button) { return button >= Button1 && button <= Button3; }

    // The press is read a moment after it came; the pointer is still where it was pressed.
    bool isPointerElsewhere() const
    {
        return askPointerOn (display, window).place == PointerOnWindow::Place::elsewhere;
    }

    void* window;
    Display* display = nullptr;
    int inputOpcode = 0;
    bool watching = false;
};
#else
struct ClickWatcher::Connection
{
    Connection (void*, const char*) {}
    bool takePresses() { return false; }
    bool isPointerElsewhere() const { return false; }
    bool watching = false;
};
#endif

ClickWatcher::ClickWatcher (void* nativeWindow, const char* displayName)
    : connection (std::make_unique<Connection> (nativeWindow, displayName))
{
}

ClickWatcher::~ClickWatcher() = default;

bool ClickWatcher::isWatching() const noexcept { return connection->watching; }

bool ClickWatcher::clickedElsewhere()
{
    return connection->watching && connection->takePresses() && connection->isPointerElsewhere();
}
} // namespace quenlor::platform
