#include "platform/XlibCalls.h"

#if JUCE_LINUX || JUCE_BSD

namespace quenlor::platform
{
namespace
{
template <typename Function>
void load (juce::DynamicLibrary& library, Function& function, const char* name)
{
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
} // namespace quenlor::platform

#endif
