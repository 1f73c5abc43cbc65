#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace nemora::test
{
/** The built standalone program, run as a user runs it on a display of the test's own: found
    by its window, clicked with the X server's test extension (the clicks take the window
    system's road, as a person's do), photographed from the screen, and closed through its
    window's close request, which saves its state as on any quit.

    The program inherits the test's environment: HOME decides its data folders. Positions are
    in the panel's own units, which are screen pixels when the editor is 804 wide. */
class StandaloneProgram
{
public:
    StandaloneProgram (juce::File programFile, juce::String displayName);
    ~StandaloneProgram();

    /** Starts the program and waits until its window is on the screen. */
    bool start (int timeoutMs = 60000);

    /** Asks the window to close, as a window manager's close button does, and waits until the
        program has ended. */
    bool close (int timeoutMs = 60000);

    bool isRunning() const { return process != nullptr && process->isRunning(); }

    /** The panel's area on the screen (the editor's, inside the window's frame). */
    juce::Rectangle<int> getPanelArea() const noexcept { return panelArea; }

    /** The panel as it is on the screen now. */
    juce::Image capturePanel() const;

    /** A left click at a point of the panel. */
    void click (juce::Point<int> panelPoint);

    /** Captures the panel until `done` holds for a capture or the time is up; returns the
        last capture (invalid when none could be taken). */
    juce::Image waitForPanel (const std::function<bool (const juce::Image&)>& done, int timeoutMs = 60000) const;

    /** Captures the panel until two captures in a row, 200 ms apart, show the same pixels in
        `area`: whatever the program was still drawing there (knobs following new values, a
        fade) has come to rest. Returns the last capture. */
    juce::Image waitForSteadyPanel (juce::Rectangle<int> area, int timeoutMs = 60000) const;

    static constexpr int panelWidth = 804;
    static constexpr int panelHeight = 386;   // 804 x 0.48, rounded

    /** Makes the program read its X connection again (see the definition for why the waits
        above need it). */
    void wakeProgram() const;

private:
    bool findWindow();

    struct XConnection;

    juce::File program;
    juce::String display;
    std::unique_ptr<juce::ChildProcess> process;
    std::unique_ptr<XConnection> x;
    juce::Rectangle<int> panelArea;
};

/** Xlib ends the program on an X error by default; this reports it and goes on (a request
    about a window that has just gone, as the program closes, is no reason to stop). */
void reportXErrorsWithoutEnding();

/** True when every channel differs by at most `tolerance`. */
bool closeColours (juce::Colour a, juce::Colour b, int tolerance);

/** The share (0 to 1) of pixels in `area` that differ between the two pictures by more than
    `tolerance` in some channel. */
double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 8);

/** Writes a PNG, replacing an older one; false on failure. */
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace nemora::test
