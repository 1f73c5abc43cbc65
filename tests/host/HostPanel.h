#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace nemora::host
{
/** What the X server shows of `area` of a host window (its plug-in view included). */
std::vector<unsigned long> serverPicture (juce::Component& window, juce::Rectangle<int> area);

/** The picture once it has stopped changing: five looks a fifth of a second apart agree. */
std::vector<unsigned long> settledPicture (juce::Component& window, juce::Rectangle<int> area);

/** A click of the real pointer at `position` of a host window, through the X server (its test
    extension), so that it reaches the plug-in's view as a user's click does. */
void clickOnServer (juce::Component& window, juce::Point<int> position);

/** A point or an area of the panel, given in the panel's 804 × 385 layout units, in a host
    window that shows the plug-in's view at its top left. */
juce::Point<int> panelPoint (juce::Component& window, float x, float y);
juce::Rectangle<int> panelArea (juce::Component& window, juce::Rectangle<float> area);

/** One block of silence, which hands the plug-in the host's transport and parameter changes. */
void playBlock (juce::AudioPluginInstance& plugin);
} // namespace nemora::host
