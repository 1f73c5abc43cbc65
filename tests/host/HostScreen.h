#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// The test program's own hands on the X server (the connection of HostWindow.h): the pointer,
// the wheel and the keys driven through the server's test extension as a person drives them,
// windows raised and restacked from outside the framework as a window manager does it, and what
// the screen shows. Positions are on the screen unless a name says otherwise.
namespace nemora::host
{
void movePointer (juce::Point<int> screenPoint);

/** A press and release of the left button where the pointer is (a double click: two). */
void clickPointer (int clicks = 1);

/** Moves the pointer to the point, lets the programs see it there, and clicks. */
void clickAt (juce::Point<int> screenPoint, int clicks = 1);

/** One notch of the wheel, up. */
void turnWheelUp();

/** Presses or releases the key of an X key name ("a", "Return", "BackSpace"). */
void pressKey (const char* keyName, bool down);

/** Presses and releases the keys of the text, one after the other; '\n' is Return. */
void typeText (const juce::String& text);

/** The X window that a host window's peer made. */
unsigned long nativeWindowOf (juce::Component& hostWindow);

/** The innermost window of the given size shown inside a host window (a plug-in's view embedded in it),
    or 0 while there is none. */
unsigned long shownWindowInside (juce::Component& hostWindow, juce::Rectangle<int> size);

/** Raises a host window over every other, as a window manager does on a click on its title. */
void raiseFromOutside (juce::Component& hostWindow);

/** Moves a host window into another program's window (0: back to the screen's root), at
    `position` inside it: a window of that program then holds the host's view. */
void reparentFromOutside (juce::Component& hostWindow, unsigned long newParent, juce::Point<int> position);

/** Stacks host windows in the order given, the first in front, as a window manager may. */
void restackFromOutside (const std::vector<juce::Component*>& frontToBack);

/** Lets the keys go to the window under the pointer (X's PointerRoot): no window holds them. */
void letKeysFollowThePointer();

/** The window that holds the keyboard focus (X's PointerRoot and None are 1 and 0). */
unsigned long focusedWindow();

/** True when `window` is `ancestor` or lies inside it. */
bool isInside (unsigned long window, unsigned long ancestor);

/** A top-level window that a window manager would leave alone (override-redirect), as the
    plug-in's tooltips and menus are, shown on the screen. */
struct PopupWindow
{
    unsigned long window = 0;
    juce::Rectangle<int> bounds;
};

std::vector<PopupWindow> shownPopups();

/** Where the panel's tooltip window stands for a tip shown at the pointer, in a panel of the
    given scale: the size of its text (the panel's bold face at height 14, lines balanced to at
    most 250 wide, 14 and 10 more for the border), 24 right of the pointer or 12 left of it when
    the pointer is right of the screen's middle, 6 below it or 6 above it when the pointer is
    below the middle. */
juce::Rectangle<float> expectedTipBounds (const juce::String& tip, juce::Point<int> pointer, float scale);

/** The number of lines of a tip's text in the tooltip window. */
int tipLines (const juce::String& tip);

/** True when a shown window stands where `expected` says (within the framework's rounding
    between the panel's scale and the screen's). */
bool standsAt (const PopupWindow& popup, juce::Rectangle<float> expected);

/** A tip window on the screen, with what it showed. */
struct ShownTip
{
    PopupWindow window;
    juce::Image picture;
};

/** Waits for the one tip on the screen to stand where the tooltip window puts `tip` for the
    pointer at `pointer` in a panel of the given scale, its picture steady over three looks.
    Returns that tip, or nothing when it did not come (with what was shown instead in the
    failure). */
std::optional<ShownTip> waitForTip (const juce::String& tip, juce::Point<int> pointer, float scale,
                                    juce::uint32 limitMilliseconds = 60000);

/** True when two pictures have the same size and pixels. */
bool samePictures (const juce::Image& a, const juce::Image& b);

/** What a shown window holds, read back from the server. */
juce::Image windowPicture (const PopupWindow& popup);

/** What the screen shows in an area, read back from the server. */
juce::Image screenPicture (juce::Rectangle<int> area);

/** What the screen shows in an area once it has stopped changing: five looks a fifth of a
    second apart agree (the windows under a window that went have drawn themselves again). */
juce::Image settledScreenPicture (juce::Rectangle<int> area);

/** Writes a picture as a PNG into the host tests' picture folder in the build tree, for a
    person to look at. */
void writePicture (const juce::Image& picture, const juce::String& name);

/** The body of a host program's main: starts an Xvfb server of its own (display numbers from
    `firstDisplayNumber`) with a screen of `screenSize`, gives the program a temporary HOME,
    opens the test's connection (HostWindow.h) and runs the tests. Without Xvfb the tests skip
    themselves. */
int runOnOwnScreen (int argc, char** argv, int firstDisplayNumber, const char* screenSize);
} // namespace nemora::host
