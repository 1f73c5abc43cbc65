#pragma once

#include "PumpUntil.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Xlib's own name for a connection; its header stays out of the tests that need none of it.
typedef struct _XDisplay Display;

namespace nemora::host
{
/** The plug-in's product folder in the temporary HOME (JUCE's Linux application-data folder). */
juce::File productFolder();

/** The test program's own connection to the X server, to ask it about the host's windows;
    null when the program runs without a display. */
Display* getServerConnection();
void setServerConnection (Display* connection);

void pumpMessages (int milliseconds);

/** True when the X server holds the window of `component`'s peer, and every window nested in
    it (the embedding window and the plug-in's own), at `component`'s size. One-pixel windows
    are helpers of the embedding (the keyboard focus proxy), not views, and are passed over. */
bool serverHasSizeOf (juce::Component& component);

/** The host's window that holds the plug-in's view. It is shown once its size has reached the
    X server, and closed only then too: closing while a resize is still on its way leaves the
    plug-in's window system with events for a window that is gone. */
class HostWindow
{
public:
    /** The window stands at `topLeft` on the screen. */
    explicit HostWindow (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft = {});
    ~HostWindow();

    /** Waits until the window shows and the X server has its current size. */
    bool waitUntilSettled();

    /** Resizes from the host side and waits until the view has answered with `expected`
        (any size when empty) and the X server has the size. */
    bool resize (int width, int height, juce::Rectangle<int> expected = {});

    void close();

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace nemora::host
