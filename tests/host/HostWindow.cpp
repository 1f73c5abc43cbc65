/*
 * Shows a plug-in's editor as a desktop window for the host tests and asks the X server, over a
 * separate Xlib connection kept in this file, whether its window tree has caught up with the
 * editor's size. The constructor shows the editor and waits. resize() and close() also wait,
 * through pumpUntil with serverHasSizeOf as the condition, so the next step never overlaps
 * requests still on their way. setServerConnection must supply a connection first, or no check can
 * succeed.
 */
#include "HostWindow.h"

#include <gtest/gtest.h>

#include <functional>

#include <X11/Xlib.h>

namespace nemora::host
{
namespace
{
// Stays null until setServerConnection is called. While it is null, serverHasSizeOf returns false,
// so every wait that depends on it fails.
Display* serverConnection = nullptr;
} // namespace

juce::File productFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".config").getChildFile ("Quenlor Data").getChildFile ("Nemora");
}

Display* getServerConnection() { return serverConnection; }
void setServerConnection (Display* connection) { serverConnection = connection; }

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool serverHasSizeOf (juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr || serverConnection == nullptr)
        return false;

    // Requests still queued on JUCE's connections may not have reached the server yet; the
    // sizes below are read once the server has answered this connection's round trip.
    XSync (serverConnection, False);

    // Declared as a std::function so the lambda can call itself. Every window must match the
    // component's width and height. A window of at most 1×1 passes without its size being compared
    // and without its children being visited.
    std::function<bool (::Window)> hasSize = [&] (::Window window)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0, count = 0;

        if (XGetGeometry (serverConnection, window, &root, &x, &y, &width, &height, &border, &depth) == 0)
            return false;

        if (width <= 1 && height <= 1)
            return true;

        if ((int) width != component.getWidth() || (int) height != component.getHeight())
            return false;

        // XQueryTree allocates the list of children. It is freed below once the loop has run,
        // including after an early mismatch.
        if (XQueryTree (serverConnection, window, &root, &parent, &children, &count) == 0)
            return false;

        bool all = true;

        for (unsigned int i = 0; i < count && all; ++i)
            all = hasSize (children[i]);

        if (children != nullptr)
            XFree (children);

        return all;
    };

    // The peer's native handle is the X window id. It is converted through an integer of pointer
    // width.
    return hasSize ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle());
}

//==============================================================================
HostWindow::HostWindow (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft)
    : editor (plugin.createEditorIfNeeded())
{
    if (editor != nullptr)
    {
        editor->setTopLeftPosition (topLeft);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // A failed wait records a non-fatal failure, and the window still stays open for the test.
        EXPECT_TRUE (waitUntilSettled()) << "the window did not reach the X server at its size";
    }
}

HostWindow::~HostWindow() { close(); }

bool HostWindow::waitUntilSettled()
{
    // Returns false at once when the plug-in gave no editor.
    return editor != nullptr && pumpUntil ([this] { return editor->isShowing() && serverHasSizeOf (*editor); });
}

bool HostWindow::resize (int width, int height, juce::Rectangle<int> expected)
{
    editor->setSize (width, height);
    return pumpUntil ([&]
    {
        // An empty expected rectangle skips the bounds check, so only the server's agreement on
        // the size is waited for.
        return (expected.isEmpty() || editor->getLocalBounds() == expected) && serverHasSizeOf (*editor);
    });
}

void HostWindow::close()
{
    if (editor == nullptr)
        return;

    EXPECT_TRUE (waitUntilSettled()) << "the window's size did not reach the X server";
    editor.reset();
    // Runs the message loop for 50 ms after the editor is gone, so messages queued during teardown
    // are dispatched before the caller moves on.
    pumpMessages (50);
}
} // namespace nemora::host
