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

/** The window system's answer for the process `processId` on the named X display (nullptr:
    $DISPLAY); opens its own connection for the call. On other window systems, the answer for
    this process. Used by isThisProcessInFront() and by tests. */
bool isProcessInFrontOnDisplay (const char* displayName, int processId);
} // namespace quenlor::platform
