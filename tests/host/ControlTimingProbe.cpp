/*
 * Loads a built plugin at 44.1 kHz and prints four probes: whether two renders of each factory
 * preset match, how soon a mod wheel move shows in the sound, how smooth an automated sweep of
 * "End" is, and how many heap operations a block with thousands of events costs. Every measurement
 * starts from a fresh instance from `load`, and the caller must check it for null. Settings such
 * as `useBareCarrier` and `setParameter` are applied before a `DirectHost` wraps the instance.
 * That host must pass `isValid` before it renders.
 */
#include "ControlTimingProbe.h"

#include "BlockRender.h"
#include "DirectHost.h"
#include "PeriodPitch.h"
#include "Vst3Loading.h"
#include "engine/parameters/ParameterTable.h"
#include "realtime/AllocationCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace nemora::host
{
namespace
{
// Every load, prepare and sample-to-millisecond conversion below uses this one rate, so the
// timings printed stay consistent with the renders.
constexpr double rate = 44100.0;

// Returns null when loading fails; the error text is dropped, and callers return at once.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, int blockSize)
{
    juce::String error;
    return loadVst3 (bundle, rate, blockSize, error);
}

// Every block has the same size; `beforeBlock` defaults to empty for renders that change nothing
// mid-way.
juce::AudioBuffer<float> renderIn (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                   const std::vector<TimedEvent>& events, const std::function<void (int)>& beforeBlock = {})
{
    return renderBlocks (plugin, numSamples, blockSize, [blockSize] (int) { return blockSize; }, events, nullptr, beforeBlock);
}

/** The first sample at which the two renders differ, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Samples are scanned in time order with channels inside, so the earliest differing sample in
    // any channel wins. Only the shorter length and the smaller channel count are compared, and
    // exact equality is required.
    for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
        for (int channel = 0; channel < std::min (a.getNumChannels(), b.getNumChannels()); ++channel)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return i;

    return -1;
}

//==============================================================================
void applyPresetFile (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    // An unreadable or non-XML file leaves the instance at its current settings.
    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
        return;

    // Each PARAM element is matched by its "id" against the table. Ids the table lacks are skipped
    // silently, and the value goes to `setParameter` as stored.
    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        for (int i = 0; i < numParameters; ++i)
            if (child->getStringAttribute ("id") == parameterTable[i].id)
                setParameter (plugin, i, (float) child->getDoubleAttribute ("value"));
}

/** A held chord, a note in another's release and notes that end off any block start. */
std::vector<TimedEvent> presetNotes()
{
    auto on = [] (int note, int velocity) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); };
    auto off = [] (int note) { return juce::MidiMessage::noteOff (1, note); };

    // Times are in samples. With blocks of 512 none lands on a block start: 9001 = 17·512 + 297,
    // 70003 = 136·512 + 371. All fall inside the 100000-sample renders.
    return { { 200, on (48, 100) }, { 200, on (55, 90) }, { 200, on (60, 110) }, { 9001, on (64, 70) },
             { 25000, off (64) },   { 30011, on (67, 100) }, { 60000, off (48) }, { 60000, off (55) },
             { 60000, off (60) },   { 70003, off (67) } };
}

/** The largest difference between the renders in dB against the first's peak (or "none"). */
juce::String differenceText (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Reads channels 0 and 1 of both buffers over `a`'s length, so `b` needs two channels and at
    // least that many samples. The two-argument `getMagnitude` is the peak over all of `a`'s
    // channels. For example, a difference of 0.01 against a peak of 1.0 prints -40.0 dB.
    float largest = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    if (largest == 0.0f)
        return "none";

    const float level = a.getMagnitude (0, a.getNumSamples());
    return juce::String (largest, 4) + " (" + juce::String (juce::Decibels::gainToDecibels (largest / level), 1) + " dB)";
}
} // namespace

void printRepeatedRenders (const juce::File& bundle)
{
    // Only XML files directly in the folder are read; sorting fixes the row order from run to run.
    auto files = juce::File (NEMORA_FACTORY_PRESETS).findChildFiles (juce::File::findFiles, false, "*.xml");
    files.sort();
    constexpr int length = 100000, blockSize = 512;
    std::printf ("two renders of each factory preset, blocks of 512: largest difference (against the peak)\n");
    std::printf ("%-16s  %-26s  %s\n", "preset", "two instances", "one instance prepared again");

    for (const auto& file : files)
    {
        auto first = load (bundle, blockSize);
        auto second = load (bundle, blockSize);

        // A failed load ends the whole table, not just this preset.
        if (first == nullptr || second == nullptr)
            return;

        applyPresetFile (*first, file);
        applyPresetFile (*second, file);
        const auto a = renderIn (*first, length, blockSize, presetNotes());
        const auto b = renderIn (*second, length, blockSize, presetNotes());

        first->releaseResources(); // a host prepares again around a bounce
        // Same rate and block size as before. Rendering the same notes again checks that nothing
        // left from the first render survives the release and prepare.
        first->prepareToPlay (rate, blockSize);
        const auto again = renderIn (*first, length, blockSize, presetNotes());

        std::printf ("%-16s  %-26s  %s\n", file.getFileNameWithoutExtension().toRawUTF8(), differenceText (a, b).toRawUTF8(),
                     differenceText (a, again).toRawUTF8());
    }
}

void printWheelDelays (const juce::File& bundle)
{
    // The note sounds for 0.5 s, and the wheel moves at 0.25 s plus an offset.
    constexpr int length = 22050, firstAt = 11025;
    std::printf ("mod wheel on \"End\" (0.5 -> 100/127, +20.7 semitones) at its own sample, 16 positions over a control block:\n");

    for (const int blockSize : { 64, 512 })
    {
        double firstChange[2] = { 1.0e9, -1.0e9 }, halfWay[2] = { 1.0e9, -1.0e9 };

        // Sixteen offsets, 0 to 480 in steps of 32, place the move at every position across a
        // block of 512.
        for (int offset = 0; offset < 512; offset += 32)
        {
            const int at = firstAt + offset;
            const std::vector<DirectHost::Note> note { { 0, bareNote, true } };
            juce::AudioBuffer<float> renders[2];

            // Render 0 is the still reference and render 1 has the wheel move. Each uses a fresh
            // instance so both start from the same state.
            for (int wheel = 0; wheel < 2; ++wheel)
            {
                auto plugin = load (bundle, blockSize);

                if (plugin == nullptr)
                    return;

                useBareCarrier (*plugin);
                // The wheel's target is the row index of `pe1`, passed as a float value.
                setParameter (*plugin, param::mwtarget, (float) param::pe1);
                DirectHost host (*plugin);

                if (! host.isValid())
                    return;

                // The wheel moves to 100 at its own sample, as the controller's parameter.
                const DirectHost::Automation moved { DirectHost::controllerParameter (1), [at] (int start, int n, ParameterPoints& queue)
                {
                    // The point goes only into the block that holds `at`, at its offset from that
                    // block's start. The value lies inside the 1/128 step of controller value 100.
                    if (at >= start && at < start + n)
                        queue.points.push_back ({ at - start, (100 + 0.5) / 128.0 });
                } };

                renders[wheel] = host.render (length, blockSize, note, wheel == 0 ? std::vector<DirectHost::Automation> {}
                                                                                  : std::vector<DirectHost::Automation> { moved });
            }

            const auto& still = renders[0];
            const auto& moved = renders[1];

            // 72 × (100/127 − 0.5) ≈ 20.7 semitones, matching the printed heading; half-way is
            // about 10.35.
            const double target = 72.0 * (100.0 / 127.0 - 0.5);
            // Stays -1 if the pitch never reaches half-way, which then prints a negative time.
            double half = -1.0;

            for (const auto& [when, semitones] : periodPitches (moved, rate, 220.0))
            {
                if (when > at && semitones >= 0.5 * target)
                {
                    half = when;
                    break;
                }
            }

            // Identical renders give -1 from `firstDifference` and so a negative time. A first
            // difference 441 samples after the move prints 10 ms.
            const double changed = (firstDifference (still, moved) - at) / rate * 1000.0;
            const double halved = (half - at) / rate * 1000.0;
            // Minimum and maximum across the 16 offsets; the ±1e9 start values let the first
            // offset set both.
            firstChange[0] = std::min (firstChange[0], changed);
            firstChange[1] = std::max (firstChange[1], changed);
            halfWay[0] = std::min (halfWay[0], halved);
            halfWay[1] = std::max (halfWay[1], halved);
        }

        std::printf ("  blocks of %3d: the sound first changes %.2f .. %.2f ms after the wheel, the pitch is half-way %.2f .. %.2f ms after it\n",
                     blockSize, firstChange[0], firstChange[1], halfWay[0], halfWay[1]);
    }
}

namespace
{
// At 44.1 kHz the sweep lasts 0.5 s and starts at 0.25 s. The render of 1.25 s leaves 0.5 s after
// the sweep ends.
constexpr int sweepLength = 22050, sweepStart = 11025, sweepRenderLength = 55125;
constexpr double sweepSemitones = 18.0;

/** "End" over the sweep: from 0.5 (no change of pitch) up by sweepSemitones. */
double sweptEnd (double done) { return 0.5 + sweepSemitones / 72.0 * done; }

/** Over the middle of the sweep: the largest change of pitch from one period to the next, and
    that against the straight sweep's change over the same time (1 for a smooth sweep). */
std::pair<double, double> sweepSteps (const juce::AudioBuffer<float>& audio)
{
    const auto track = periodPitches (audio, rate, 220.0);
    double largest = 0.0, largestAgainstSweep = 0.0;

    for (size_t i = 1; i < track.size(); ++i)
    {
        // Only period pairs wholly inside 10–90 % of the sweep (samples 13230 to 30870) count.
        // This keeps its start and end bends out; with no such pair both results stay 0.
        if (track[i - 1].first < sweepStart + 0.1 * sweepLength || track[i].first > sweepStart + 0.9 * sweepLength)
            continue;

        const double step = track[i].second - track[i - 1].second;
        // The straight sweep's change over the same interval. A gap of 100 samples gives 18 × 100
        // / 22050 ≈ 0.082 semitones.
        const double sweepStep = sweepSemitones * (track[i].first - track[i - 1].first) / sweepLength;
        largest = std::max (largest, std::abs (step));
        largestAgainstSweep = std::max (largestAgainstSweep, std::abs (step) / sweepStep);
    }

    return { largest, largestAgainstSweep };
}
} // namespace

void printSweepSteps (const juce::File& bundle)
{
    std::printf ("\"End\" swept %.0f semitones up in 0.5 s by the host at each block start:\n", sweepSemitones);

    for (const int blockSize : { 64, 512 })
    {
        auto plugin = load (bundle, blockSize);

        if (plugin == nullptr)
            return;

        useBareCarrier (*plugin);
        const auto audio = renderIn (*plugin, sweepRenderLength, blockSize, { { 0, juce::MidiMessage::noteOn (1, bareNote, (juce::uint8) 100) } },
                                     [&plugin] (int position)
                                     {
                                         // Clamping holds "End" at 0.5 before the sweep and 0.75
                                         // after. Set only at block starts, the value steps by 18
                                         // × blockSize / 22050 semitones, about 0.42 for blocks of
                                         // 512.
                                         setParameter (*plugin, param::pe1, (float) sweptEnd (juce::jlimit (0.0, 1.0, (position - sweepStart) / (double) sweepLength)));
                                     });

        const auto [largest, againstSweep] = sweepSteps (audio);
        std::printf ("  blocks of %4d: largest change of pitch from one period to the next %.3f semitones, %.2f times the sweep's own\n",
                     blockSize, largest, againstSweep);
    }

    std::printf ("the same sweep sent as points inside the host's blocks (the block's last sample, as VST3 asks), blocks as prepared:\n");
    const AutomationCurve curve { { { sweepStart, sweptEnd (0.0) }, { sweepStart + sweepLength, sweptEnd (1.0) } } };
    juce::AudioBuffer<float> at512;

    // 512 comes first so that `at512` is filled before the other sizes are compared against it.
    for (const int blockSize : { 512, 32, 4096 })
    {
        auto plugin = load (bundle, blockSize);

        if (plugin == nullptr)
            return;

        useBareCarrier (*plugin);
        DirectHost host (*plugin);

        if (! host.isValid())
            return;

        // Assumes the automatable list is in table order, so index `pe1` is "End".
        const auto* end = automatableParameters (*plugin)[param::pe1];
        const auto audio = host.render (sweepRenderLength, blockSize, { { 0, bareNote, true } },
                                        { { DirectHost::idOf (*end), [&curve] (int start, int n, ParameterPoints& queue) { curve.pointsIn (start, n, queue); } } });

        const auto [largest, againstSweep] = sweepSteps (audio);
        std::printf ("  blocks of %4d: largest change of pitch from one period to the next %.3f semitones, %.2f times the sweep's own",
                     blockSize, largest, againstSweep);

        if (blockSize == 512)
            at512 = audio;
        else
            std::printf ("; against blocks of 512: %s", differenceText (at512, audio).toRawUTF8());

        std::printf ("\n");
    }
}

void printDenseEventAllocations (const juce::File& bundle)
{
    // Blocks of 4096 are eight times the prepared size, and they carry 4000 events each.
    constexpr int prepared = 512, blockSize = 8 * prepared, numEvents = 4000;
    auto plugin = load (bundle, prepared);

    if (plugin == nullptr)
        return;

    DirectHost host (*plugin);

    if (! host.isValid())
        return;

    // Note-ons and note-offs in turn, spread evenly over the block.
    EventList events;

    // Even indices are note-ons and odd ones the matching note-offs, cycling notes 36 to 83. The
    // offsets (i × 4096) / 4000 run from 0 to 4095, about one sample apart.
    for (int i = 0; i < numEvents; ++i)
        events.events.push_back (DirectHost::noteEvent ({ 0, 36 + (i / 2) % 48, i % 2 == 0 }, (i * blockSize) / numEvents));

    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    std::printf ("%d events in blocks of %d, prepared for %d: heap operations of each block:", numEvents, blockSize, prepared);

    for (int block = 0; block < 6; ++block)
    {
        // Counts the heap operations of this one `process` call. The same event list is sent to
        // each of the six blocks.
        const nemora::test::CountedScope scope;
        host.process (blockSize, events, nullptr, left, right);
        const auto counts = scope.counts();
        std::printf ("  %lld", (long long) (counts.allocations + counts.frees));
    }

    std::printf ("\n");
}
} // namespace nemora::host
