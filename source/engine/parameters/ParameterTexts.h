#pragma once

#include <juce_core/juce_core.h>

/** The value-to-text functions of the parameters that have one. Those that depend on the
    processor take what they read from it as arguments. */
namespace ParameterTexts
{
juce::String semitoneText (float v);                           // Start, End
juce::String sweepTimeText (float v, double sampleRate);       // Time
juce::String widthText (float v);                              // Width
juce::String pitchText (float v, float pitchTrack);            // Pitch
juce::String envelopeTimeText (float v);                       // A, D, R
juce::String sustainText (float v);                            // S
juce::String velocityText (float v);                           // Velo
juce::String gainText (float v);                               // Gain
juce::String bandFilterText (float v);                         // 2B Filter
juce::String arpRateText (float v);                            // Rate arp
juce::String swingText (float v);                              // Flam or Swing
juce::String lfoWaveText (float v);                            // LFO
juce::String lfoRateText (float v);                            // Rate
/** "delay": the tempo division while "fx sync" is on, else `freeSeconds`, the delay time of
    the value v itself (not the effect's present time), in ms. */
juce::String delayText (float v, float fxSync, float freeSeconds); // delay
juce::String beatingText (float v);                            // Beating
} // namespace ParameterTexts
