#pragma once

#include <juce_core/juce_core.h>

/** Paints the panel's own widgets (toggles, captions, lamps, meter, help button, button set,
    XY pad, keyboard, about bar, waveform view) in one colour scheme to
    widgets-dark.png or widgets-light.png, with a 3x close-up of the small ones; and the
    panel's section backgrounds, where the panel places them, to
    panel-sections-dark.png or panel-sections-light.png, with a 2x close-up of the
    arpeggiator strip. */
bool renderWidgetGallery (const juce::File& folder, bool dark);
