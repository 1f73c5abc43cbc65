#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The value-to-text functions of the parameters that have one, and their inverses: the value
    that a typed number names in the units those texts show. Those that depend on the processor
    take what they read from it as arguments. */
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

/* The value that a number names in a unit of the parameter's texts (compared without regard
   to case), or nothing when the texts show no such unit. An empty unit is a number without
   one, where the texts show none. Where a text rounds or drops digits, the value is the one
   the number itself names; the caller clamps it to the range. */
std::optional<double> semitoneValue (double number, const juce::String& unit);
std::optional<double> sweepTimeValue (double number, const juce::String& unit, double sampleRate);
std::optional<double> widthValue (double number, const juce::String& unit);
/** "Pitch" in the present tracking mode: semitones, hertz, or the ratio nearest the number. */
std::optional<double> pitchValue (double number, const juce::String& unit, float pitchTrack);
std::optional<double> envelopeTimeValue (double number, const juce::String& unit); // ms or s
std::optional<double> sustainValue (double number, const juce::String& unit);
std::optional<double> velocityValue (double number, const juce::String& unit);
/** Decibels, with or without the unit (the text "off" shows none). */
std::optional<double> gainValue (double number, const juce::String& unit);
std::optional<double> swingValue (double number, const juce::String& unit);
std::optional<double> lfoRateValue (double number, const juce::String& unit);
/** "Rate arp": a division as a musician types it, the note value as the number and the kind as
    the unit ("8" 1/8, "16T" 1/16T, "32D" 1/32D); nothing for a number that names no division
    ("3", "0.5", "64"), whatever its size. */
std::optional<double> arpRateValue (double number, const juce::String& unit);
/** "delay": milliseconds of the free delay time (`shortestSeconds` + `spanSeconds` · v) while
    "fx sync" is off; while it is on, a division as arpRateValue reads it. */
std::optional<double> delayValue (double number, const juce::String& unit, float fxSync,
                                  double shortestSeconds, double spanSeconds);
std::optional<double> beatingValue (double number, const juce::String& unit);
/** Texts that are the value itself, or names without a number: a number is the value. */
std::optional<double> plainValue (double number, const juce::String& unit);

/** Values of the continuous "Pitch" and "delay" whose texts are names in the present mode (the
    ratio rows, the divisions), one inside each name's span; none in the other modes. */
std::vector<float> pitchNamedValues (float pitchTrack);
std::vector<float> delayNamedValues (float fxSync);
} // namespace ParameterTexts
