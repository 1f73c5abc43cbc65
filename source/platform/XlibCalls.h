#pragma once

// The platform layer's own use of the X window system, for the few questions the framework
// does not answer (which window is in front, where the pointer rests, clicks in other windows).
// Only the platform layer's sources include this header: the widgets never see an X header.

#include "platform/ForegroundWindow.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace quenlor::platform
{
/** The Xlib and XInput2 entry points the platform layer needs, loaded at run time so that the
    program starts without libX11 (and without libXi, which only the click watcher needs). */
class XlibCalls
{
public:
    static XlibCalls& get();

    /** True when every Xlib entry point below is there. */
    bool isLoaded() const noexcept;

    /** True when the XInput2 entry points are there too. */
    bool hasXInput2() const noexcept;

    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    Window (*defaultRootWindow) (Display*) = nullptr;
    Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty) (Display*, Window, Atom, long, long, Bool, Atom,
                              Atom*, int*, unsigned long*, unsigned long*, unsigned char**) = nullptr;
    int (*freeData) (void*) = nullptr;
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;
    Bool (*queryPointer) (Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*) = nullptr;
    Bool (*translateCoordinates) (Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    Bool (*queryExtension) (Display*, const char*, int*, int*, int*) = nullptr;
    int (*pending) (Display*) = nullptr;
    int (*nextEvent) (Display*, XEvent*) = nullptr;
    Bool (*getEventData) (Display*, XGenericEventCookie*) = nullptr;
    void (*freeEventData) (Display*, XGenericEventCookie*) = nullptr;
    int (*flush) (Display*) = nullptr;

    Status (*queryXInputVersion) (Display*, int*, int*) = nullptr;
    int (*selectXInputEvents) (Display*, Window, XIEventMask*, int) = nullptr;

private:
    XlibCalls();

    juce::DynamicLibrary x11, xinput;
};

/** Runs a question on a display with an error handler that ignores errors: a window named in
    the question may be gone by the time it is asked about, and the default handler would end
    the process on that BadWindow error. */
template <typename Question>
auto askIgnoringErrors (Display* display, Question&& question)
{
    auto& x = XlibCalls::get();
    const auto previousHandler = x.setErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    auto answer = question();
    x.sync (display, False);
    x.setErrorHandler (previousHandler);
    return answer;
}
/** Where the pointer rests on a window (a native window handle), asked on a connection of the
    caller's; see findPointerOn(). */
PointerOnWindow askPointerOn (Display* display, void* nativeWindow);
} // namespace quenlor::platform

#endif
