/*
 * Renders one preset in several freshly built harnesses and measures what it plays, then reports
 * on a whole bank. analysePreset loads the preset anew for each stage: a held note (or triad for
 * arpeggios), single notes across the keyboard, the bank's loudness and chord-peak measures, and a
 * phrase written to WAV and PNG. Each stage fills its own part of a SoundReport. printReports then
 * prints each report with its nearest neighbour by distance, then the bank's levels from
 * printLevels, then the problemsOf list. It returns false when any check fails. Every measure
 * reads channel 0 at the fixed sampleRate.
 */
#include "FactoryBankAnalysis.h"
#include "common/PresetListWait.h"

#include "common/BankLevels.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <memory>

namespace nemora::factory
{
namespace
{
// Every harness is built at this rate, and every time, lag and frequency conversion below divides
// by it. Changing it moves rendering and analysis together.
constexpr double sampleRate = 44100.0;
// The factor 10.0 that turns window counts into attackMs and releaseMs depends on this width: 441
// / 44100 is exactly 10 ms.
constexpr int envelopeWindow = 441; // 10 ms

using Events = std::vector<test::TimedMidi>;

// Rounds to the nearest sample. For example 0.15 s gives 6615, 2.5 s gives 110250 and 0.6 s gives
// 26460.
juce::int64 samplesOf (double seconds) { return (juce::int64) std::llround (seconds * sampleRate); }

// Exact comparison of the type against the literal, so a type spelt another way falls into
// phraseFor's final branch and the 2.5 s hold.
bool isType (const quenlor::PresetMetadata& metadata, const char* type) { return metadata.type == type; }

/** A harness whose processor has loaded the preset through its preset manager. */
std::unique_ptr<test::ProcessorHarness> loadPreset (const quenlor::PresetMetadata& metadata, bool* loadedClean = nullptr)
{
    // A new harness for every call, with 512-sample blocks, so no voice, release tail or parameter
    // state carries over from one measurement to the next.
    auto harness = std::make_unique<test::ProcessorHarness> (sampleRate, 512);
    auto& manager = harness->processor().presetManager;
    // The manager's preset list is searched below, so this waits for it to be filled first.
    test::waitForPresetList (manager);

    for (const auto& entry : manager.getPresets())
    {
        // Matching is by name alone, and the first entry with that name is loaded.
        if (entry->metadata.name == metadata.name)
        {
            manager.loadPreset (entry.get());
            // This runs before the clean check below, so the check sees the state as it stands
            // after the flush.
            harness->processor().parameters.copyState(); // as JUCE's timer flushes the tree

            // Clean means no change is reported and the manager's current metadata equals the
            // requested metadata. Callers passing no pointer skip the check.
            if (loadedClean != nullptr)
                *loadedClean = ! manager.isChangeReported() && manager.getCurrent().metadata == metadata;

            return harness;
        }
    }

    // With no matching name, the harness keeps the processor's starting state and loadedClean is
    // not written, so it keeps SoundReport's default of false.
    return harness;
}

// Each note gets a note-on and a note-off on MIDI channel 1. Times go through samplesOf, so a step
// at 0.25 s lands on sample 11025.
void addNotes (Events& events, std::initializer_list<int> notes, double onSeconds, double offSeconds, int velocity = 100)
{
    for (const auto note : notes)
    {
        events.push_back ({ samplesOf (onSeconds), juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) });
        events.push_back ({ samplesOf (offSeconds), juce::MidiMessage::noteOff (1, note) });
    }
}

//==============================================================================
std::vector<double> envelopeOf (const juce::AudioBuffer<float>& buffer)
{
    std::vector<double> envelope;

    // Only whole windows are taken and a trailing part-window is dropped. A 5.5 s buffer (242550
    // samples) gives exactly 550 windows.
    for (int start = 0; start + envelopeWindow <= buffer.getNumSamples(); start += envelopeWindow)
        envelope.push_back (test::rms (buffer, 0, start, envelopeWindow));

    return envelope;
}

/** Fundamental by the cumulative mean normalised difference (YIN), 0 when none is found. */
double pitchOf (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    // Only channel 0 is analysed, and samples are read from start onwards.
    const auto* x = buffer.getReadPointer (0, start);
    // Lags run from 1764 samples (25 Hz) down to 14 samples (44100 / 3000 = 14.7, truncated),
    // which bounds the pitches this can return.
    const int maxLag = (int) (sampleRate / 25.0);
    const int minLag = (int) (sampleRate / 3000.0);
    // Each lag compares width sample pairs, so length must exceed maxLag. The 0.3 s window of
    // measureTuning (13230 samples) gives width 11466.
    const int width = length - maxLag;

    if (width <= 0)
        return 0.0;

    // Indexed by lag. Entry 0 stays 1.0 as the method defines it, and entries never written keep
    // 1.0.
    std::vector<double> normalised ((size_t) maxLag + 1, 1.0);
    double runningSum = 0.0;

    for (int lag = 1; lag <= maxLag; ++lag)
    {
        double difference = 0.0;

        for (int i = 0; i < width; ++i)
            difference += juce::square ((double) x[i] - (double) x[i + lag]);

        runningSum += difference;
        // Each difference is divided by the mean of all differences so far (runningSum / lag). A
        // silent input keeps runningSum at 0, yields 1.0 everywhere and so finds no pitch.
        normalised[(size_t) lag] = runningSum > 0.0 ? difference * lag / runningSum : 1.0;
    }

    int best = -1;

    // The first lag under the 0.15 threshold is taken, then the search walks down to the local
    // minimum that follows. This picks the first dip over a deeper one at a multiple of the
    // period, which would read an octave low.
    for (int lag = minLag; lag < maxLag; ++lag)
    {
        if (normalised[(size_t) lag] < 0.15)
        {
            while (lag + 1 < maxLag && normalised[(size_t) lag + 1] < normalised[(size_t) lag])
                ++lag;

            best = lag;
            break;
        }
    }

    // No dip under the threshold, as with noise or silence. The caller turns this 0 into NaN
    // cents.
    if (best < 0)
        return 0.0;

    // A parabola through the dip and its two neighbours. best is at least minLag (14) and below
    // maxLag, so both neighbours lie inside the array.
    const double a = normalised[(size_t) best - 1], b = normalised[(size_t) best], c = normalised[(size_t) best + 1];
    const double denominator = a - 2.0 * b + c;
    // The vertex offset is in fractional lags, and a flat triple keeps the whole lag. For a=0.3,
    // b=0.1, c=0.2 the denominator is 0.3 and the offset 0.05/0.3 ≈ 0.167.
    const double offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    // For example, a refined lag of 168.2 gives 44100 / 168.2 ≈ 262.2 Hz.
    return sampleRate / (best + offset);
}

/** Average power spectrum (8192-point Hann frames) of channel 0 over [start, start + length). */
std::vector<double> powerSpectrum (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    // 8192-point frames give 44100 / 8192 ≈ 5.38 Hz per bin.
    constexpr int order = 13, size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> power (size / 2 + 1, 0.0);
    // The buffer is twice the frame size because JUCE's frequency-only transform works in place on
    // 2N floats.
    std::vector<float> frame (2 * size);

    // Frames overlap by half (a hop of 4096), and only frames wholly inside the range count. A
    // range under 8192 samples leaves every bin at 0. A 2.5 s hold (110250 samples) gives 25
    // frames.
    for (int offset = start; offset + size <= start + length; offset += size / 2)
    {
        // Clears what the previous transform left in the upper half, so the zero padding holds.
        std::fill (frame.begin(), frame.end(), 0.0f);
        std::copy_n (buffer.getReadPointer (0, offset), size, frame.begin());
        window.multiplyWithWindowingTable (frame.data(), (size_t) size);
        fft.performFrequencyOnlyForwardTransform (frame.data());

        // Power is summed over frames, not divided by their count. measureSpectrum uses only
        // ratios to the total, so the count cancels.
        for (size_t bin = 0; bin < power.size(); ++bin)
            power[bin] += juce::square ((double) frame[bin]);
    }

    return power;
}

void measureSpectrum (const juce::AudioBuffer<float>& buffer, int start, int length, SoundReport& report)
{
    const auto power = powerSpectrum (buffer, start, length);
    // power.size() − 1 is 4096, so binHz = 44100 / 8192 ≈ 5.38 Hz.
    const double binHz = sampleRate / (2.0 * (double) (power.size() - 1));
    double total = 0.0, weighted = 0.0;
    std::array<double, 10> bands {};

    // Bin 0 (DC) stays out of both the total and the centroid.
    for (size_t bin = 1; bin < power.size(); ++bin)
    {
        const double hz = (double) bin * binHz;
        total += power[bin];
        weighted += power[bin] * hz;

        // Octave bands centred on 31.5 Hz .. 16 kHz.
        const auto band = (int) std::floor (std::log2 (hz / 31.25) + 0.5);

        // Band k spans a factor √2 either side of 31.25·2^k Hz. For example 1000 Hz gives log2(32)
        // + 0.5 = 5.5, floored to band 5. Bins under about 22 Hz fall in no band but still count
        // in the total.
        if (band >= 0 && band < (int) bands.size())
            bands[(size_t) band] += power[bin];
    }

    // Power-weighted mean frequency. A silent buffer gives 0.
    report.centroidHz = total > 0.0 ? weighted / total : 0.0;

    // Each band's share of the total in dB. The 1e-12 terms keep empty bands finite, and a silent
    // buffer reads 0 dB in every band.
    for (size_t band = 0; band < bands.size(); ++band)
        report.octaveBandsDb[band] = 10.0 * std::log10 ((bands[band] + 1.0e-12) / (total + 1.0e-12));
}

// Counts channel-0 samples in [0, length) whose magnitude reaches 0.999. The max(1, …) guard keeps
// length 0 from dividing by zero.
double clipPercent (const juce::AudioBuffer<float>& buffer, int length)
{
    int clipped = 0;

    for (int i = 0; i < length; ++i)
        clipped += std::abs (buffer.getSample (0, i)) >= 0.999f ? 1 : 0;

    return 100.0 * clipped / std::max (1, length);
}

void measureHeldSound (const juce::AudioBuffer<float>& buffer, juce::int64 holdEnd, SoundReport& report)
{
    // holdEnd is the note-off sample. Peak, level, clipping and spectrum use only the part before
    // it.
    const int held = (int) holdEnd;
    // This check covers the whole buffer, release tail included.
    report.finite = test::allFiniteAndNormal (buffer);
    report.peak = test::peak (buffer, 0, held);
    report.levelDb = juce::Decibels::gainToDecibels ((double) test::rms (buffer, 0, 0, held), -200.0);

    report.clipPercent = clipPercent (buffer, held);

    const auto envelope = envelopeOf (buffer);

    // Every tenth 10 ms window is kept, giving the 100 ms steps of envelopeDb.
    for (size_t window = 0; window < envelope.size(); window += 10)
        report.envelopeDb.push_back (juce::Decibels::gainToDecibels (envelope[window], -99.0));

    // Whole windows inside the hold: a 2.5 s hold gives 110250 / 441 = 250.
    const size_t holdWindows = (size_t) held / envelopeWindow;
    // The loudest window is taken within the hold only, so release levels cannot raise the
    // reference.
    const double loudest = *std::max_element (envelope.begin(), envelope.begin() + (long) holdWindows);

    size_t attack = 0;

    // Attack is the first window reaching 90 % of the loudest. Index 3 reads 30 ms.
    while (attack < holdWindows && envelope[attack] < 0.9 * loudest)
        ++attack;

    size_t release = holdWindows;

    // Release counts windows after the note-off until the level drops to 0.001 of the loudest (−60
    // dB). If the level never drops that far, it runs to the buffer end, at most the 3 s tail that
    // analysePreset renders.
    while (release < envelope.size() && envelope[release] > 0.001 * loudest)
        ++release;

    report.attackMs = 10.0 * (double) attack;
    // Sustain is the last held window against the loudest. A ratio of 0.5 reads about −6 dB, and a
    // held organ-like tone reads near 0 dB.
    report.sustainDb = juce::Decibels::gainToDecibels (envelope[holdWindows - 1] / loudest, -200.0);
    report.releaseMs = 10.0 * (double) (release - holdWindows);
    measureSpectrum (buffer, 0, held, report);
}

//==============================================================================
double holdSecondsFor (const quenlor::PresetMetadata& metadata)
{
    // Pads and FX hold 4 s (400 envelope windows) and every other type holds 2.5 s.
    return isType (metadata, "Pad") || isType (metadata, "FX") ? 4.0 : 2.5;
}

int rootNoteFor (const quenlor::PresetMetadata& metadata)
{
    // MIDI 36 for basses and 60 for everything else. This is the single held note when the type is
    // not "Arp".
    return isType (metadata, "Bass") ? 36 : 60;
}

/** Single notes across the keyboard, 0.6 s each, pitch taken from 0.15 s to 0.45 s. */
void measureTuning (const quenlor::PresetMetadata& metadata, SoundReport& report)
{
    // Five notes an octave apart, starting an octave lower for basses.
    const auto notes = isType (metadata, "Bass") ? std::vector<int> { 24, 36, 48, 60, 72 }
                                                 : std::vector<int> { 36, 48, 60, 72, 84 };

    for (const auto note : notes)
    {
        // A fresh load for each note, so every note starts from silence.
        auto harness = loadPreset (metadata);
        Events events;
        addNotes (events, { note }, 0.0, 0.6);
        const auto buffer = harness->render (samplesOf (0.6), events);
        // Analysis runs from sample 6615 to 19845, after the first 0.15 s of attack and well
        // before the note-off at 0.6 s.
        const int start = (int) samplesOf (0.15), length = (int) samplesOf (0.3);
        const double expected = juce::MidiMessage::getMidiNoteInHertz (note);
        const double period = pitchOf (buffer, start, length);
        const double partial = test::strongestFrequencyNear (buffer, 0, sampleRate, expected, 50.0, start, length);
        // Cents are 1200·log2(found / expected). For example 265 Hz against 261.63 Hz is about +22
        // cents. A period that was not found stays NaN, apart from a true 0.
        report.tuningCents.push_back ({ note,
                                        period > 0.0 ? 1200.0 * std::log2 (period / expected) : std::numeric_limits<double>::quiet_NaN(),
                                        1200.0 * std::log2 (partial / expected) });
    }
}

/** A spectrogram of channel 0 (time across, 30 Hz to 16 kHz up on a log scale, 80 dB of range)
    as a PNG beside the WAV files, to look at clicks, aliasing and how the sound moves. */
void writeSpectrogram (const juce::AudioBuffer<float>& buffer, const juce::String& name)
{
    // 2048-point frames every 256 samples (about 5.8 ms), one pixel column per frame and 320 rows.
    constexpr int order = 11, size = 1 << order, hop = 256, height = 320;
    // Columns are (samples − 2048) / 256. A 7 s phrase (308700 samples) gives 1197 columns.
    const int width = std::max (1, (buffer.getNumSamples() - size) / hop);
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<float> frame (2 * size);
    juce::Image image (juce::Image::RGB, width, height, true);

    for (int x = 0; x < width; ++x)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        std::copy_n (buffer.getReadPointer (0, x * hop), size, frame.begin());
        window.multiplyWithWindowingTable (frame.data(), (size_t) size);
        fft.performFrequencyOnlyForwardTransform (frame.data());

        for (int y = 0; y < height; ++y)
        {
            // Row 0 is 16 kHz and the last row 30 Hz, spaced logarithmically. Halfway down lands
            // near √(30·16000) ≈ 693 Hz.
            const double hz = 30.0 * std::pow (16000.0 / 30.0, 1.0 - (double) y / (height - 1));
            // The row takes the nearest bin, clamped to 1 … 1024 so DC is never drawn.
            const auto bin = (size_t) juce::jlimit (1, size / 2, (int) std::lround (hz * size / sampleRate));
            // Dividing by size/4 brings a full-scale sine under the Hann window to about 1, that
            // is 0 dB.
            const double db = juce::Decibels::gainToDecibels (frame[bin] / (size / 4.0), -120.0);
            // −80 … 0 dB maps to 0 … 1: −40 dB gives 0.5, and anything below −80 dB is black.
            const auto level = (float) juce::jlimit (0.0, 1.0, (db + 80.0) / 80.0);
            // Hue moves from 0.7 when quiet to 0 when loud, and brightness follows the level.
            image.setPixelAt (x, y, juce::Colour::fromHSV (0.7f - 0.7f * level, 0.9f, level, 1.0f));
        }
    }

    // Written beside the WAV files when this variable is set, otherwise into /tmp.
    const char* folderName = std::getenv ("NEMORA_TEST_OUTPUT");
    const auto file = juce::File (folderName != nullptr ? folderName : "/tmp").getChildFile (name + ".png");
    // Deleted first because JUCE's FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

/** A few bars in the preset's idiom, for a person to listen to. */
Events phraseFor (const quenlor::PresetMetadata& metadata)
{
    // Every branch adds at least one note, so the event list is never empty, as analysePreset's
    // max_element needs.
    Events events;

    if (isType (metadata, "Bass"))
    {
        const int line[] = { 36, 36, 48, 36, 43, 41, 39, 38 };

        for (int step = 0; step < 8; ++step)
            addNotes (events, { line[step] }, step * 0.25, step * 0.25 + 0.2);
    }
    else if (isType (metadata, "Lead"))
    {
        const int line[] = { 60, 62, 63, 67, 65, 63, 62, 60 };

        // Notes start every 0.3 s and last 0.33 s, so each overlaps the next by 30 ms.
        for (int step = 0; step < 8; ++step)
            addNotes (events, { line[step] }, step * 0.3, step * 0.3 + 0.33); // legato: overlaps the next
    }
    else if (isType (metadata, "Arp"))
    {
        // Two four-note chords held 2 s each, for the arpeggiator to run through.
        addNotes (events, { 48, 55, 60, 64 }, 0.0, 2.0);
        addNotes (events, { 45, 52, 57, 60 }, 2.0, 4.0);
    }
    else if (isType (metadata, "Pluck") || isType (metadata, "Keys"))
    {
        const int line[] = { 60, 64, 67, 72, 69, 65, 62, 59 };

        for (int step = 0; step < 8; ++step)
            addNotes (events, { line[step] }, step * 0.25, step * 0.25 + 0.2);

        // A held chord follows the single-note line, so these types are heard both alone and
        // stacked.
        addNotes (events, { 48, 55, 60, 64 }, 2.25, 3.5);
    }
    else if (isType (metadata, "Pad"))
    {
        addNotes (events, { 48, 55, 60, 64 }, 0.0, 2.0);
        addNotes (events, { 45, 52, 57, 60 }, 2.0, 4.0);
        addNotes (events, { 41, 48, 53, 57 }, 4.0, 6.0);
    }
    else
    {
        // Any other type gets two long single notes, C4 then C3 after a 0.5 s gap.
        addNotes (events, { 60 }, 0.0, 3.0);
        addNotes (events, { 48 }, 3.5, 6.5);
    }

    return events;
}
} // namespace

// Each block loads its own harness, which is destroyed at the block's end, so no stage hears
// another's tail.
SoundReport analysePreset (const quenlor::PresetMetadata& metadata)
{
    SoundReport report;
    report.metadata = metadata;

    {
        // Only this load reports loadedClean. The later loads pass no pointer.
        auto harness = loadPreset (metadata, &report.loadedClean);
        const double hold = holdSecondsFor (metadata);
        Events events;

        // Arpeggios get a triad so the arpeggiator has notes to cycle.
        if (isType (metadata, "Arp"))
            addNotes (events, { 60, 64, 67 }, 0.0, hold);
        else
            addNotes (events, { rootNoteFor (metadata) }, 0.0, hold);

        // Renders 3 s past the note-off. releaseMs can measure no further than this tail.
        const auto buffer = harness->render (samplesOf (hold + 3.0), events);
        measureHeldSound (buffer, samplesOf (hold), report);
    }

    measureTuning (metadata, report);

    {
        auto harness = loadPreset (metadata);
        report.loudnessDb = test::presetLoudnessDb (*harness);
    }

    {
        auto harness = loadPreset (metadata);
        report.chordPeak = test::chordPeak (*harness);
    }

    {
        auto harness = loadPreset (metadata);
        const auto events = phraseFor (metadata);
        // The latest event is the last note-off, and 3 s more lets the phrase ring out.
        const auto length = std::max_element (events.begin(), events.end(), [] (auto& a, auto& b) { return a.sample < b.sample; })->sample;
        const auto phrase = harness->render (length + samplesOf (3.0), events);
        report.phrasePeak = test::peak (phrase);
        // Clipping here is counted over the whole phrase, tail included.
        report.phraseClipPercent = clipPercent (phrase, phrase.getNumSamples());
        // createLegalFileName lets preset names with characters not allowed in file names still be
        // written.
        test::writeWav (phrase, sampleRate, juce::File::createLegalFileName (metadata.name));
        writeSpectrogram (phrase, juce::File::createLegalFileName (metadata.name));
    }

    return report;
}

//==============================================================================
namespace
{
// Euclidean distance over the ten octave-band levels plus attack, release and sustain terms.
// Smaller means more alike.
double distance (const SoundReport& a, const SoundReport& b)
{
    double sum = 0.0;

    for (size_t band = 0; band < a.octaveBandsDb.size(); ++band)
        sum += juce::square (std::max (a.octaveBandsDb[band], -60.0) - std::max (b.octaveBandsDb[band], -60.0));

    // Envelope shape counts as much as a few dB per band: 10 per factor of e in time.
    sum += juce::square (10.0 * std::log ((a.attackMs + 10.0) / (b.attackMs + 10.0)));
    // As with the attack, release compares log ratios offset by 10 ms so that 0 ms stays finite. 0
    // against 90 ms gives 10·ln 10 ≈ 23 before squaring.
    sum += juce::square (10.0 * std::log ((a.releaseMs + 10.0) / (b.releaseMs + 10.0)));
    // Floored at −60 dB like the bands, so a note that dies to −200 dB does not outweigh
    // everything else.
    sum += juce::square (std::max (a.sustainDb, -60.0) - std::max (b.sustainDb, -60.0));
    return std::sqrt (sum);
}

juce::StringArray problemsOf (const SoundReport& r)
{
    juce::StringArray problems;

    if (! r.loadedClean)
        problems.add ("shows as edited after its load");

    if (! r.finite)
        problems.add ("NaN, infinity or denormal");

    // The levelled bank plays C4 near -28 dB RMS; a held note peaking below -34 dB is a mistake.
    if (r.peak < 0.02f)
        problems.add ("next to silent");

    if (r.clipPercent > 0.0 || r.phraseClipPercent > 0.0)
        problems.add ("clips");

    // The default-state reference is exempt from the chord check, since it is no part of the bank.
    if (r.chordPeak >= 1.0f && ! r.metadata.name.startsWith ("[init]"))
        problems.add ("a six-note chord at velocity 127 reaches the hard clip");

    return problems;
}

/** The bank's loudness median, and per preset how far it lies from it; true when every preset
    lies within the allowed spread. */
bool printLevels (const std::vector<SoundReport>& reports, std::ostream& out)
{
    // The default sound the maker measures beside the bank is no part of it.
    const auto inBank = [] (const SoundReport& r) { return ! r.metadata.name.startsWith ("[init]"); };
    // Only bank presets enter the median and the quietest-to-loudest span.
    std::vector<double> loudness;

    for (const auto& r : reports)
        if (inBank (r))
            loudness.push_back (r.loudnessDb);

    const double median = test::median (loudness);
    const auto [quietest, loudest] = std::minmax_element (loudness.begin(), loudness.end());
    bool allWithin = true;
    int clipping = 0;

    out << "\nLevels: loudest 400 ms RMS of C4 at velocity 100 against the bank's median; peak of a six-note chord "
           "(C3 E3 G3 C4 E4 G4) at velocity 127\n";

    for (const auto& r : reports)
    {
        if (! inBank (r))
            continue;

        // For example −26.1 dB against a −28.5 dB median is +2.4 dB. Its absolute value is
        // compared with the allowed spread.
        const double offset = r.loudnessDb - median;
        const bool within = std::abs (offset) <= test::bankLoudnessSpreadDb;
        allWithin = allWithin && within;
        clipping += r.chordPeak >= 1.0f ? 1 : 0;

        // Printed in the fixed one-decimal format that printReports sets. The chord peak switches
        // to two decimals and back.
        out << "  " << std::left << std::setw (22) << r.metadata.name << std::right << std::setw (7) << r.loudnessDb
            << " dB  " << std::showpos << std::setw (5) << offset << std::noshowpos << " dB from the median"
            << (within ? "" : " (OUT)") << "   chord peak " << std::setprecision (2) << r.chordPeak
            << std::setprecision (1) << (r.chordPeak >= 1.0f ? " CLIPS" : "") << "\n";
    }

    out << "The bank's median loudness is " << median << " dB; the presets span " << *quietest << " to " << *loudest
        << " dB (" << *loudest - *quietest << " dB); the allowed spread is +/-" << test::bankLoudnessSpreadDb
        << " dB around the median. " << clipping << " of " << loudness.size()
        << " presets reach the hard clip on the chord.\n";

    if (! allWithin)
        out << "PROBLEM the bank's loudness spreads beyond +/-" << test::bankLoudnessSpreadDb << " dB of its median\n";

    return allWithin;
}
} // namespace

bool printReports (const std::vector<SoundReport>& reports, std::ostream& out)
{
    // Fixed one-decimal output set here stays on the stream for printLevels too.
    out << std::fixed << std::setprecision (1);

    for (const auto& r : reports)
    {
        out << std::left << std::setw (22) << r.metadata.name << std::setw (6) << r.metadata.type << std::right
            << (r.loadedClean ? " clean" : " EDITED") << (r.finite ? "" : " NaN!")
            << "  peak " << std::setw (5) << std::setprecision (2) << r.peak << std::setprecision (1)
            << "  rms " << std::setw (6) << r.levelDb << " dB  clip " << std::setw (4) << r.clipPercent << " %"
            << "  att " << std::setw (6) << r.attackMs << "  sus " << std::setw (6) << r.sustainDb
            << "  rel " << std::setw (6) << r.releaseMs << "  centroid " << std::setw (6) << r.centroidHz
            << "\n    phrase peak " << std::setprecision (2) << r.phrasePeak << std::setprecision (1)
            << " clip " << r.phraseClipPercent << " %\n    cents (period/partial)";

        for (const auto& tuning : r.tuningCents)
            out << "  " << tuning.note << ":" << std::setw (6) << tuning.periodCents << "/" << tuning.partialCents;

        out << "\n    envelope";

        for (const auto level : r.envelopeDb)
            out << std::setw (4) << (int) std::lround (level);

        out << "\n    bands";

        for (const auto band : r.octaveBandsDb)
            out << std::setw (6) << band;

        // The nearest neighbour is searched over every other report, the [init] reference
        // included. A lone report prints none.
        const SoundReport* nearest = nullptr;
        double nearestDistance = 0.0;

        for (const auto& other : reports)
        {
            // Reports are skipped by address, so two reports with equal numbers still compare at
            // distance 0.
            if (&other == &r)
                continue;

            const auto d = distance (r, other);

            if (nearest == nullptr || d < nearestDistance)
            {
                nearest = &other;
                nearestDistance = d;
            }
        }

        if (nearest != nullptr)
            out << "\n    nearest " << nearest->metadata.name << " at " << nearestDistance;

        out << "\n";
    }

    // Levels print before the per-preset problems. Either one turns the result false.
    bool allPass = printLevels (reports, out);

    for (const auto& r : reports)
    {
        if (const auto problems = problemsOf (r); ! problems.isEmpty())
        {
            out << "PROBLEM " << r.metadata.name << ": " << problems.joinIntoString (", ") << "\n";
            allPass = false;
        }
    }

    return allPass;
}
} // namespace nemora::factory
