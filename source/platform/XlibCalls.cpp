/*
 * Loads libX11, and libXi when present, once per process into the function pointers of one shared
 * instance, and uses them to find where the pointer rests on a given native window. A library or
 * symbol that cannot be found leaves its pointer null, so callers must check isLoaded() or
 * hasXInput2() before calling through any of them. askPointerOn runs its descent through the
 * window tree inside askIgnoringErrors, so a window that vanishes midway produces an ignored X
 * error rather than the default handler's exit.
 */
#include "platform/XlibCalls.h"

#if JUCE_LINUX || JUCE_BSD

namespace quenlor::platform
{
namespace
{
template <typename Function>
void load (juce::DynamicLibrary& library, Function& function, const char* name)
{
    // getFunction gives null for a missing symbol, and that null is stored as is.
    function = reinterpret_cast<Function> (library.getFunction (name));
}
} // namespace

XlibCalls& XlibCalls::get()
{
    static XlibCalls calls;
    return calls;
}

XlibCalls::XlibCalls()
{
    // The versioned name comes first; the unversioned one is usually only a development link. If
    // neither opens, every pointer stays null and isLoaded() is false.
    if (! x11.open ("libX11.so.6") && ! x11.open ("libX11.so"))
        return;

    load (x11, openDisplay, "XOpenDisplay");
    load (x11, closeDisplay, "XCloseDisplay");
    load (x11, defaultRootWindow, "XDefaultRootWindow");
    load (x11, internAtom, "XInternAtom");
    load (x11, getWindowProperty, "XGetWindowProperty");
    load (x11, freeData, "XFree");
    load (x11, setErrorHandler, "XSetErrorHandler");
    load (x11, sync, "XSync");
    load (x11, queryPointer, "XQueryPointer");
    load (x11, translateCoordinates, "XTranslateCoordinates");
    load (x11, queryExtension, "XQueryExtension");
    load (x11, pending, "XPending");
    load (x11, nextEvent, "XNextEvent");
    load (x11, getEventData, "XGetEventData");
    load (x11, freeEventData, "XFreeEventData");
    load (x11, flush, "XFlush");

    // Reached only when libX11 opened, so hasXInput2() can be true only together with isLoaded().
    if (xinput.open ("libXi.so.6") || xinput.open ("libXi.so"))
    {
        load (xinput, queryXInputVersion, "XIQueryVersion");
        load (xinput, selectXInputEvents, "XISelectEvents");
    }
}

bool XlibCalls::isLoaded() const noexcept
{
    return openDisplay != nullptr && closeDisplay != nullptr && defaultRootWindow != nullptr
        && internAtom != nullptr && getWindowProperty != nullptr && freeData != nullptr
        && setErrorHandler != nullptr && sync != nullptr && queryPointer != nullptr
        && translateCoordinates != nullptr && queryExtension != nullptr && pending != nullptr
        && nextEvent != nullptr && getEventData != nullptr && freeEventData != nullptr && flush != nullptr;
}

bool XlibCalls::hasXInput2() const noexcept
{
    return isLoaded() && queryXInputVersion != nullptr && selectXInputEvents != nullptr;
}

namespace
{
/** Goes down from the screen's root through the window shown at the pointer on each level: the
    target is shown there when it is met on the way. */
PointerOnWindow askPointerOnWindow (Display* display, Window target)
{
    auto& x = XlibCalls::get();
    const auto root = x.defaultRootWindow (display);
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, localX = 0, localY = 0;
    unsigned int buttons = 0;

    // XQueryPointer returns False when the pointer is on a screen other than this root's.
    if (! x.queryPointer (display, root, &rootReturn, &child, &rootX, &rootY, &localX, &localY, &buttons))
        return { PointerOnWindow::Place::elsewhere };   // on another screen

    // Each level's child is the window under the pointer; None means the pointer is on the current
    // window itself and no deeper.
    while (child != None)
    {
        if (child == target)
        {
            Window inside = 0;

            if (x.translateCoordinates (display, root, target, rootX, rootY, &localX, &localY, &inside))
                return { PointerOnWindow::Place::onWindow, localX, localY };

            break;
        }

        // The last argument receives the child of `child` under the point, so for a tree root,
        // frame F, target T the first pass finds F, the second T, and then the target's local
        // coordinates are returned.
        if (! x.translateCoordinates (display, root, child, rootX, rootY, &localX, &localY, &child))
            break;
    }

    return { PointerOnWindow::Place::elsewhere };
}
} // namespace

PointerOnWindow askPointerOn (Display* display, void* nativeWindow)
{
    // With no display, no handle or no Xlib, the default-constructed answer is returned without
    // touching X.
    if (display == nullptr || nativeWindow == nullptr || ! XlibCalls::get().isLoaded())
        return {};

    // The windows on the way may go while they are asked about.
    return askIgnoringErrors (display, [&] { return askPointerOnWindow (display, (Window) (juce::pointer_sized_uint) nativeWindow); });
}
} // namespace quenlor::platform

#endif
