/*
 * Helpers that go through the test's X connection: reading back what the server shows of a host
 * window, waiting until that stops changing, clicking with the XTest extension, converting the
 * panel's 804-unit layout to pixels, and rendering one silent block. The picture and click helpers
 * need the component to have a peer, and they return empty or do nothing without one.
 */
#include "HostPanel.h"

#include "HostWindow.h"
#include "LoadedPlugin.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace nemora::host
{
namespace
{
::Window nativeWindow (juce::ComponentPeer& peer)
{
    // On X the peer's native handle is the Window id, carried through a pointer-sized integer.
    return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
}
} // namespace

std::vector<unsigned long> serverPicture (juce::Component& window, juce::Rectangle<int> area)
{
    auto* connection = getServerConnection();
    auto* peer = window.getPeer();
    // The area is clipped to the window first, because XGetImage rejects any area outside the
    // drawable.
    area = area.getIntersection (window.getLocalBounds());

    if (connection == nullptr || peer == nullptr || area.isEmpty())
        return {};

    // XSync lets the server finish the drawing requests already sent before the read.
    XSync (connection, False);
    auto* image = XGetImage (connection, nativeWindow (*peer), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                             (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    std::vector<unsigned long> pixels;
    pixels.reserve ((size_t) (area.getWidth() * area.getHeight()));

    // Pixels go in row by row, so two vectors are equal only when every pixel matches.
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            pixels.push_back (XGetPixel (image, x, y));

    XDestroyImage (image);
    return pixels;
}

std::vector<unsigned long> settledPicture (juce::Component& window, juce::Rectangle<int> area)
{
    auto picture = serverPicture (window, area);
    int agreeing = 0;

    pumpUntil ([&]
    {
        pumpMessages (200);
        auto next = serverPicture (window, area);
        // A change resets the count; four agreements in a row means five equal looks. pumpUntil's
        // result is ignored, so the last picture is returned even if it never settles.
        agreeing = next == picture ? agreeing + 1 : 0;
        picture = std::move (next);
        return agreeing >= 4;
    });

    return picture;
}

void clickOnServer (juce::Component& window, juce::Point<int> position)
{
    auto* connection = getServerConnection();
    auto* peer = window.getPeer();

    if (connection == nullptr || peer == nullptr)
        return;

    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // The position is relative to the peer, and the XTest motion needs root coordinates.
    XTranslateCoordinates (connection, nativeWindow (*peer), DefaultRootWindow (connection), position.x, position.y,
                           &rootX, &rootY, &child);

    XTestFakeMotionEvent (connection, -1, rootX, rootY, CurrentTime);
    XSync (connection, False);
    // Pumping between the move and the press lets the view handle the pointer's arrival before the
    // button.
    pumpMessages (50);
    XTestFakeButtonEvent (connection, 1, True, CurrentTime);
    XTestFakeButtonEvent (connection, 1, False, CurrentTime);
    XSync (connection, False);
}

juce::Point<int> panelPoint (juce::Component& window, float x, float y)
{
    // The view scales the panel to its width.
    const auto scale = (float) window.getWidth() / 804.0f;
    // A window 402 wide gives a scale of 0.5, so layout point (364, 32) becomes (182, 16).
    return { juce::roundToInt (x * scale), juce::roundToInt (y * scale) };
}

juce::Rectangle<int> panelArea (juce::Component& window, juce::Rectangle<float> area)
{
    const auto scale = (float) window.getWidth() / 804.0f;
    // The scaled area is rounded outward to whole pixels.
    return (area * scale).getSmallestIntegerContainer();
}

void playBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    plugin.processBlock (buffer, midi);
}
} // namespace nemora::host
