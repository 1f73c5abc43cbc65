#pragma once

#include <functional>

namespace quenlor::platform
{
/** True while the window in front belongs to this process, and also when nothing can be said
    against it: no display, no window in front, or a window that does not name its process.
    A plug-in runs inside its host's process, so the host's windows count as this process's.
    Message thread only. */
bool isThisProcessInFront();

/** Replaces the test that isThisProcessInFront() runs (nullptr restores the window system's
    own) and returns the previous replacement. For tests. */
using ForegroundTest = std::function<bool()>;
ForegroundTest setForegroundTest (ForegroundTest replacement);

/** Where the pointer rests on a window, as the window system shows it: `onWindow`, with the
    pointer's place in the window's pixels, while the window (or one inside it) is the one shown
    under the pointer; `elsewhere` when the pointer is outside it or another window lies over it
    there; `unknown` when nothing can be said (no display, no window). */
struct PointerOnWindow
{
    enum class Place { unknown, onWindow, elsewhere };

    Place place = Place::unknown;
    int x = 0, y = 0;
};

/** The window system's answer for a native window handle (a component peer's). Message thread
    only. */
PointerOnWindow findPointerOn (void* nativeWindow);

/** Replaces the answer of findPointerOn() (nullptr restores the window system's own) and
    returns the previous replacement. For tests. */
using PointerTest = std::function<PointerOnWindow (void*)>;
PointerTest setPointerTest (PointerTest replacement);

/** The window system's answer on the named X display (nullptr: $DISPLAY), through a connection
    of its own for the call. Used by tests. */
PointerOnWindow findPointerOnDisplay (const char* displayName, void* nativeWindow);

/** The window system's answer for the process `processId` on the named X display (nullptr:
    $DISPLAY); opens its own connection for the call. On other window systems, the answer for
    this process. Used by isThisProcessInFront() and by tests. */
bool isProcessInFrontOnDisplay (const char* displayName, int processId);
} // namespace quenlor::platform
