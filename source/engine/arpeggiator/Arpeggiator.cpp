#include "engine/arpeggiator/Arpeggiator.h"

#include "engine/parameters/ParameterTable.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int accentVelocity = 127;
constexpr int chordMode = 5;

// Units of the step length: "Rate arp" and "Rate xN " give it in sixteenths, a tempo counts
// quarter notes per minute.
constexpr double sixteenthsPerWholeNote = 16.0;
constexpr double sixteenthsPerQuarterNote = 4.0;
constexpr double secondsPerMinute = 60.0;

// "Flam or Swing" in percent, as the step multiplier takes it; the free-running steps swing
// by a hundred times as much.
constexpr float swingPerPercent = 0.0001f;
constexpr double freeRunningSwingScale = 100.0;

/** The samples of one sixteenth at `bpm`. */
double sixteenthSamples (double sampleRate, double bpm) noexcept
{
    return sampleRate * secondsPerMinute / (bpm * sixteenthsPerQuarterNote);
}

enum class StepRounding { up, down };

/** A step length in whole samples: at least 1, at most 2^30 (so that the counters never
    overflow), 1 for NaN. The rounding noise of the tempo arithmetic (and of the single
    precision swing) is ignored, so that 4000 stays 4000 whether it came out as 3999.9999999
    or as 4000.0000001. */
int32_t wholeStepSamples (double samples, StepRounding rounding) noexcept
{
    constexpr double longest = 1 << 30;

    if (! (samples > 0.0))
        return 1;

    const double noise = 1.0e-7 * std::min (samples, longest);

    samples = rounding == StepRounding::up ? std::ceil (samples - noise) : std::floor (samples + noise);
    return (int32_t) juce::jlimit (1.0, longest, samples);
}

/** Where the host-synced steps stand against their sample: a boundary that the host's
    position arithmetic, or the single precision swing, puts a hair after a sample still
    sounds on it. The swing's rounding moves a step by up to about 1e-7 of its length. */
constexpr double hostGridTolerance = 1.0e-6;
constexpr double hostGridRelativeTolerance = 1.0e-7;

/** The host-synced swing moves every odd step by at most half a step, so that each pair of
    steps keeps its place on the host's grid. */
constexpr double largestSwingShift = 0.5;

enum class NoteEvent { none, press, release, releaseAll };

/** What a raw MIDI event means for the held notes, whatever its channel. */
NoteEvent classify (const juce::MidiMessageMetadata& event) noexcept
{
    if (event.numBytes < 3)
        return NoteEvent::none;

    const auto status = event.data[0] & 0xF0;
    const auto data1 = event.data[1];
    const auto data2 = event.data[2];

    if (status == 0x90)
        return data2 > 0 ? NoteEvent::press : NoteEvent::release;

    if (status == 0x80)
        return NoteEvent::release;

    // All-notes-off and all-sound-off: a host's stop. The held notes go with the voices.
    if (status == 0xB0 && (data1 == 123 || data1 == 120))
        return NoteEvent::releaseAll;

    return NoteEvent::none;
}

/** Where the random order and the random accents start after every prepare. */
constexpr juce::int64 choicesSeed = 0x41727065;
} // namespace

//==============================================================================
Arpeggiator::Arpeggiator()
{
    // Room for the events of a large block, so that writing steps does not allocate.
    stepEvents.ensureSize (8192);
    choices.setSeed (choicesSeed);
}

void Arpeggiator::prepare (double sampleRate) noexcept
{
    hostStepsFollow = false;
    heldNotes.clearQuick();
    arpSampleRate = sampleRate;
    arpIndex = 0;
    arpLastNote = -1;
    arpSampleCounter = 0;
    arpSwingPhase = 0;
    arpDirection = false;
    arpCurrentJump = 0;
    arpSoundingNotes.reset();
    choices.setSeed (choicesSeed);
}

void Arpeggiator::setBlockSettings (bool on, float mode, float velocityPattern, float rateMultiplier,
                                    float flamOrSwing, float stJump, float rateIndex) noexcept
{
    arpOn = on;
    arpMode = (int32_t) mode;
    arpVelocityPattern = (int32_t) velocityPattern;
    arpRateMultiplier = rateMultiplier;
    arpSwing = flamOrSwing * swingPerPercent;
    arpJump = juce::roundToInt (stJump + 1.5e-8f);
    arpStepMultiplier = tempoDivisionFraction (rateIndex) / arpRateMultiplier * sixteenthsPerWholeNote;
}

void Arpeggiator::processBlock (int numSamples, juce::MidiBuffer& midi, const TransportState& transport)
{
    processStretch (numSamples, midi, transport, 0);
    endOfControlBlock (transport);
}

void Arpeggiator::processStretch (int numSamples, juce::MidiBuffer& midi, const TransportState& transport, int startInHostBlock)
{
    if (transport.playing)
    {
        processHostArpeggiator (numSamples, midi, transport, startInHostBlock);
        return;
    }

    // When the host plays again, its grid is found afresh.
    hostStepsFollow = false;
    processArpeggiator (numSamples, midi, transport.internalTempo.get());
}

void Arpeggiator::endOfControlBlock (const TransportState& transport) noexcept
{
    // A chord sounds only with the note-ons of its own block.
    if (! transport.playing && ! heldNotes.isEmpty() && arpMode == chordMode)
        heldNotes.clearQuick();
}

//==============================================================================
void Arpeggiator::takeNoteEvent (const juce::MidiMessageMetadata& event, bool restartStepCount) noexcept
{
    switch (classify (event))
    {
        case NoteEvent::press:
            heldNotes.add (event.data[1]);

            if (restartStepCount)
                arpSampleCounter = 0;

            break;

        case NoteEvent::release:    heldNotes.removeValue (event.data[1]); break;
        case NoteEvent::releaseAll: heldNotes.clearQuick(); break;
        case NoteEvent::none:       break;
    }
}

void Arpeggiator::followReleasedKeys (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        const auto meaning = classify (event);

        if (meaning == NoteEvent::release)
            heldNotes.removeValue (event.data[1]);
        else if (meaning == NoteEvent::releaseAll)
            heldNotes.clearQuick();
    }
}

//==============================================================================
int32_t Arpeggiator::freeStepSamples (double internalBpm) const noexcept
{
    // Every second step is longer or shorter by the swing.
    const double swing = arpSwingPhase == 1 ? 1.0 + freeRunningSwingScale * (double) arpSwing : 1.0;
    return wholeStepSamples (sixteenthSamples (arpSampleRate, internalBpm) * arpStepMultiplier * swing, StepRounding::up);
}

void Arpeggiator::runFreeSteps (int from, int to, double internalBpm, juce::MidiBuffer& out)
{
    // arpSampleCounter holds the samples since the last step at `at`; a step sounds where it
    // reaches the step's length.
    for (int at = from;;)
    {
        const auto step = freeStepSamples (internalBpm);
        const auto due = (juce::int64) at + std::max<juce::int64> (0, (juce::int64) step - arpSampleCounter);

        if (due >= to)
        {
            arpSampleCounter = (int32_t) std::min<juce::int64> ((juce::int64) arpSampleCounter + (to - at), step);
            return;
        }

        at = (int) due;
        makeArpEvents (at, out);
        arpSwingPhase = 1 - arpSwingPhase;
        arpSampleCounter = 0;
    }
}

void Arpeggiator::processArpeggiator (int numSamples, juce::MidiBuffer& midi, double internalBpm)
{
    numSamples = std::max (0, numSamples);
    stepEvents.clear();
    int cursor = 0;

    // The steps before each press or release use the notes held before it.
    for (const auto event : midi)
    {
        const int at = juce::jlimit (cursor, numSamples, event.samplePosition);
        runFreeSteps (cursor, at, internalBpm, stepEvents);
        takeNoteEvent (event, true);
        cursor = at;
    }

    runFreeSteps (cursor, numSamples, internalBpm, stepEvents);
    midi.swapWith (stepEvents);
    stepEvents.clear();
}

//==============================================================================
double Arpeggiator::HostGrid::stepStart (juce::int64 index) const noexcept
{
    const double shift = (index & 1) != 0 ? swingShift : 0.0;
    return (((double) index + shift) * stepPpq - startPpq) * samplesPerPpq;
}

int Arpeggiator::HostGrid::firstSampleOf (juce::int64 index) const noexcept
{
    constexpr double farAway = 1 << 30;
    const double tolerance = hostGridTolerance + hostGridRelativeTolerance * stepPpq * samplesPerPpq;
    return (int) juce::jlimit (-farAway, farAway, std::ceil (stepStart (index) - tolerance));
}

juce::int64 Arpeggiator::HostGrid::firstStepFrom (int sample) const noexcept
{
    // Two steps before the one under way, then forward: a swung step starts at most half a
    // step off its place.
    auto index = (juce::int64) std::floor ((startPpq + sample / samplesPerPpq) / stepPpq) - 2;

    while (firstSampleOf (index) < sample)
        ++index;

    return index;
}

Arpeggiator::HostGrid Arpeggiator::hostGridFor (const TransportState& transport, int startInHostBlock) const noexcept
{
    const double samplesPerPpq = sixteenthSamples (arpSampleRate, transport.hostTempo.get()) * sixteenthsPerQuarterNote;
    const double shift = juce::jlimit (-largestSwingShift, largestSwingShift, freeRunningSwingScale * (double) arpSwing);

    return { transport.ppq + startInHostBlock / samplesPerPpq, samplesPerPpq,
             arpStepMultiplier / sixteenthsPerQuarterNote, shift };
}

void Arpeggiator::runHostSteps (const HostGrid& grid, int from, int to, juce::MidiBuffer& out)
{
    if (! hostStepsFollow)
    {
        nextHostStep = grid.firstStepFrom (from);
        hostStepsFollow = true;
    }

    for (;;)
    {
        const int at = std::max (from, grid.firstSampleOf (nextHostStep));

        if (at >= to)
            return;

        makeArpEvents (at, out);

        // Steps shorter than a sample would share it: the next one sounds on a later sample.
        nextHostStep = std::max (nextHostStep + 1, grid.firstStepFrom (at + 1));
        from = at;
    }
}

void Arpeggiator::processHostArpeggiator (int numSamples, juce::MidiBuffer& midi, const TransportState& transport, int startInHostBlock)
{
    numSamples = std::max (0, numSamples);
    auto grid = hostGridFor (transport, startInHostBlock);

    // Without a position at a usable tempo from the host, the steps go on from where the
    // last stretch ended, at the tempo in force.
    if (! transport.positionFresh && hostStepsFollow)
        grid.startPpq = hostEndPpq;

    const bool usable = std::isfinite (grid.startPpq) && grid.stepPpq > 0.0 && std::isfinite (grid.stepPpq);

    // A loop or a locate: the host's position is not where the last stretch ended.
    if (! usable || std::abs (grid.startPpq - hostEndPpq) > 1.0 / grid.samplesPerPpq)
        hostStepsFollow = false;

    stepEvents.clear();
    int cursor = 0;

    for (const auto event : midi)
    {
        const int at = juce::jlimit (cursor, numSamples, event.samplePosition);

        if (usable)
            runHostSteps (grid, cursor, at, stepEvents);

        takeNoteEvent (event, false);
        cursor = at;
    }

    if (usable)
    {
        runHostSteps (grid, cursor, numSamples, stepEvents);
        hostEndPpq = grid.startPpq + numSamples / grid.samplesPerPpq;
    }

    midi.swapWith (stepEvents);
    stepEvents.clear();
}

//==============================================================================
void Arpeggiator::makeArpEvents (int offset, juce::MidiBuffer& midi)
{
    releaseSoundingNotes ([&] (const auto& noteOff) { midi.addEvent (noteOff, offset); });

    if (heldNotes.isEmpty())
        return;

    const int velocity = arpStepVelocity();
    arpCurrentJump = arpDirection ? arpJump : 0;

    switch (arpMode)
    {
        case 1:  arpStepDown(); break;
        case 2:  arpDirection ? arpStepDown() : arpStepUp(); break;
        case 3:  arpDirection ? arpStepUp() : arpStepDown(); break;
        case 4:  arpStepRandom(); break;
        default: arpStepUp(); break;
    }

    if (arpMode == chordMode)
    {
        for (const auto note : heldNotes)
            addArpNoteOn (note, velocity, offset, midi);

        return;
    }

    if (arpIndex >= heldNotes.size() - 1)
        arpDirection = ! arpDirection;

    addArpNoteOn (arpLastNote, velocity, offset, midi);
}

int Arpeggiator::arpStepVelocity()
{
    const auto accentWhen = [this] (bool accent) { return accent ? accentVelocity : arpLowVelocity; };
    int velocity = accentVelocity;

    switch (arpVelocityPattern)
    {
        case 1: velocity = accentWhen (arpIndex == 0); break;
        case 2: velocity = accentWhen (arpIndex % 2 == 0); break;
        case 3: velocity = accentWhen (arpIndex % 2 != 0); break;
        case 4: velocity = accentWhen (choices.nextInt (heldNotes.size()) == arpIndex); break;
        default: break;
    }

    return juce::jlimit (1, 127, velocity);
}

void Arpeggiator::addArpNoteOn (int note, int velocity, int offset, juce::MidiBuffer& midi)
{
    const int midiNote = note & 0x7F;
    midi.addEvent (juce::MidiMessage::noteOn (arpChannel, midiNote, (juce::uint8) velocity), offset);
    arpSoundingNotes.set ((size_t) midiNote);
}

//==============================================================================
void Arpeggiator::arpStepUp() noexcept
{
    if (heldNotes.isEmpty())
        return;

    arpIndex = (arpIndex + 1) % heldNotes.size();
    arpLastNote = heldNotes[arpIndex] + arpCurrentJump;
}

void Arpeggiator::arpStepDown() noexcept
{
    const int n = heldNotes.size();

    if (n == 0)
        return;

    // From index 0 the order is h[1], h[0], h[n-1], h[n-2], ...; after the set shrank the
    // index can point outside it, and the step plays the jump alone.
    const int i = (n - arpIndex + 1) % n;
    arpLastNote = (i >= 0 && i < n) ? heldNotes[i] + arpCurrentJump : arpCurrentJump;
    arpIndex = (arpIndex + 1) % n;
}

void Arpeggiator::arpStepRandom() noexcept
{
    if (heldNotes.isEmpty())
        return;

    arpIndex = choices.nextInt (heldNotes.size());
    arpLastNote = heldNotes[arpIndex] + arpCurrentJump;
}
