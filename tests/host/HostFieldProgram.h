#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace nemora::host
{
/** A text field in a window of another program (this test program started again with
    "--field-window"), on the test's X server: alone in its window, or in a window of a host
    that holds a plug-in's view beside it. It keeps what is typed into it where the test can read
    it, and takes the keyboard focus when clicked, as toolkits do, unless the focus lies inside
    its window already (a toolkit takes its window for focused then, and routes the keys to the
    field itself). */
class FieldProgram
{
public:
    FieldProgram() = default;
    ~FieldProgram() { stop(); }

    /** Starts the program with its window on the area of the screen, the field filling it or,
        when `fieldArea` is not empty, standing there inside it; waits until it shows. */
    bool start (juce::Rectangle<int> area, juce::Rectangle<int> fieldArea = {});
    void stop();
    bool isRunning() const { return field != 0; }

    /** The program's window (the field's own, or the one that holds it). */
    unsigned long getWindow() const { return window; }

    /** What has been typed into the field. */
    juce::String text() const;

private:
    juce::ChildProcess process;
    unsigned long window = 0, field = 0;
};

/** The other program's main: shows the field until the test program ends. */
int runFieldProgram (int argc, char** argv);
} // namespace nemora::host
