#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nemora::host
{
/** The sweep measured by the host tests and tools: the carrier alone (a held sine at the note's
    pitch), from "Start" `sweepSemitones` below the note up to "End" 0 ST, on A4. */
constexpr int sweepNote = 69;
constexpr double sweepSemitones = 36.0;

/** Sets the plug-in to play the carrier alone, held, sweeping from `startSemitones` to 0 ST
    (0 for no sweep). "Time" is left to the caller. */
void setCarrierSweep (juce::AudioPluginInstance& plugin, float startSemitones);

/** The note rendered from sample 1024 for `seconds`, in blocks of 512. */
juce::AudioBuffer<float> renderSweepNote (juce::AudioPluginInstance& plugin, double sampleRate, double seconds);

/** The sweep's length in samples, from the note swept and the same note held at its end pitch
    (renders of renderSweepNote).

    A sweep straight in semitones from -d to 0 over L samples plays the share
    I = (1 - 2^(-d/12)) / (d/12 ln 2) of the periods that the held note plays meanwhile, so
    every period after it comes L (1 - I) samples later than the held note's period of the same
    count: L is read from the last rising zero crossings of the two. */
double measuredSweepSamples (const juce::AudioBuffer<float>& swept, const juce::AudioBuffer<float>& held);
} // namespace nemora::host
