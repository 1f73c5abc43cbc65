#pragma once

#include <memory>

namespace quenlor::platform
{
/** Tells of mouse clicks that the window system reports to other windows, such as a click in a
    host's own text field while a plug-in's window holds the keyboard: the plug-in's window
    never sees that click, and a host whose window holds the plug-in's may take itself for
    focused already. Watches from its construction until it is deleted; message thread only. */
class ClickWatcher
{
public:
    /** Watches for clicks (of the left, middle or right button; not the wheel) made while the
        pointer is not on `nativeWindow` (a component peer's window handle) nor on a window inside
        it, on the named X display (nullptr: $DISPLAY). */
    explicit ClickWatcher (void* nativeWindow, const char* displayName = nullptr);
    ~ClickWatcher();

    /** False when the window system cannot report such clicks here. */
    bool isWatching() const noexcept;

    /** True when a click came elsewhere since the last call. */
    bool clickedElsewhere();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;

    ClickWatcher (const ClickWatcher&) = delete;
    ClickWatcher& operator= (const ClickWatcher&) = delete;
};
} // namespace quenlor::platform
