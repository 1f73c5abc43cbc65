#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** The colours of the preset browser. setPresetBrowserColours derives them from a
    look-and-feel's window background and list text and writes them into it; the browser's
    components read them with findColour. */
enum PresetBrowserColourIds
{
    panelBackgroundColourId = 0x4244444,
    headerBandColourId = 0x4244445,
    headingBackgroundColourId = 0x4244446,
    clearColourId = 0x4244447,
    selectionColourId = 0x4244448,
    alternateRowColourId = 0x4244449,
    cellTextColourId = 0x424444A,
    headingTextColourId = 0x424444B,
    itemTextColourId = 0x424444C,
    editedTextColourId = 0x424444D,
    warningBackgroundColourId = 0x424444E
};

/** Writes the browser palette into `lookAndFeel`, derived from its
    ResizableWindow::backgroundColourId and ListBox::textColourId. */
void setPresetBrowserColours (juce::LookAndFeel& lookAndFeel);

/** `colour` with red, green and blue each multiplied by `factor` and truncated; alpha kept.
    The browser darkens its surfaces this way. */
juce::Colour withScaledRgb (juce::Colour colour, float factor) noexcept;
} // namespace quenlor
