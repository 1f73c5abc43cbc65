#pragma once

#include "presets/PresetMetadata.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <ostream>
#include <vector>

namespace nemora::factory
{
/** What the maker measured of one preset, loaded through the preset manager. */
struct SoundReport
{
    quenlor::PresetMetadata metadata;
    bool loadedClean = false;        // not reported as changed after the load and a flush
    bool finite = false;             // no NaN, infinity or denormal anywhere
    float peak = 0.0f;               // of the held note (or arpeggiated chord)
    double levelDb = -200.0;         // RMS of the held part
    double clipPercent = 0.0;        // samples at the hard clip
    double attackMs = 0.0;           // to 90 % of the loudest 10 ms
    double sustainDb = 0.0;          // end of the hold against the loudest 10 ms
    double releaseMs = 0.0;          // from the note-off to 60 dB below the loudest 10 ms
    double centroidHz = 0.0;         // brightness of the held part
    struct Tuning
    {
        int note;
        double periodCents;   // of the period (NaN: none found)
        double partialCents;  // of the partial nearest the note
    };

    std::vector<Tuning> tuningCents;
    std::array<double, 10> octaveBandsDb {};          // 31.5 Hz .. 16 kHz, against the total
    std::vector<double> envelopeDb;  // of the held sound, 100 ms steps
    float phrasePeak = 0.0f;         // of the phrase, chords included
    double phraseClipPercent = 0.0;
    double loudnessDb = -200.0;      // loudest 400 ms of C4 at velocity 100, as the bank is levelled
    float chordPeak = 0.0f;          // of a six-note chord at velocity 127; 1 is the hard clip
};

/** Loads the preset named in `metadata` from the product folder of the current HOME, renders
    it (a held note, or a held chord for an arpeggio; single notes across the keyboard; a short
    phrase written as "<name>.wav" where the test support writes its WAV files) and measures it. */
SoundReport analysePreset (const quenlor::PresetMetadata& metadata);

/** A few lines per preset with the nearest neighbour of each by sound, then the bank's levels
    (each preset's loudness against the bank's median, and its chord peak), then the presets that
    fail a check; true when none does. */
bool printReports (const std::vector<SoundReport>& reports, std::ostream& out);
} // namespace nemora::factory
