#include "engine/arpeggiator/Arpeggiator.h"

#include "engine/processor/ParameterTable.h"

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

/** The whole step's place in the block: [0, numSamples - 1]. */
int placeInBlock (double position, int numSamples) noexcept
{
    return (int) juce::jlimit (0.0, (double) (numSamples - 1), position);
}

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

juce::Random freshlySeededRandom() noexcept
{
    juce::Random random;
    random.setSeedRandomly();
    return random;
}
} // namespace

//==============================================================================
void Arpeggiator::prepare (double sampleRate) noexcept
{
    heldNotes.clearQuick();
    arpSampleRate = sampleRate;
    arpIndex = 0;
    arpLastNote = -1;
    arpSampleCounter = 0;
    arpSwingPhase = 0;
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
    if (transport.playing)
    {
        processHostArpeggiator (numSamples, midi, transport);
        return;
    }

    processArpeggiator (numSamples, midi, transport.internalTempo.get());

    // A chord sounds only with the note-ons of its own block.
    if (! heldNotes.isEmpty() && arpMode == chordMode)
        heldNotes.clearQuick();
}

//==============================================================================
void Arpeggiator::collectHeldNotes (const juce::MidiBuffer& midi, bool restartStepCount) noexcept
{
    for (const auto event : midi)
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
void Arpeggiator::processArpeggiator (int numSamples, juce::MidiBuffer& midi, double internalBpm)
{
    collectHeldNotes (midi, true);
    midi.clear();

    if (numSamples <= 0)
        return;

    // Every second step is longer or shorter by the swing.
    const double swing = arpSwingPhase == 1 ? 1.0 + freeRunningSwingScale * (double) arpSwing : 1.0;
    const double sixteenth = sixteenthSamples (arpSampleRate, internalBpm);
    const auto step = wholeStepSamples (sixteenth * arpStepMultiplier * swing, StepRounding::up);

    if ((juce::int64) arpSampleCounter + numSamples >= step)
    {
        makeArpEvents (placeInBlock ((double) step - arpSampleCounter, numSamples), midi);
        arpSwingPhase = 1 - arpSwingPhase;
    }

    arpSampleCounter = (int32_t) (((juce::int64) arpSampleCounter + numSamples) % step);
}

void Arpeggiator::processHostArpeggiator (int numSamples, juce::MidiBuffer& midi, const TransportState& transport)
{
    collectHeldNotes (midi, false);
    midi.clear();

    if (numSamples <= 0)
        return;

    // The host's eighth (times "Rate xN ") within a bar of them: odd ones swing.
    const double eighths = transport.ppq * 2.0 * (double) arpRateMultiplier;
    double eighthInBar = 0.0;

    if (std::isfinite (eighths) && eighths != std::floor (eighths))
        eighthInBar = std::fmod (std::trunc (eighths), 8.0 * (double) (int) arpRateMultiplier);

    const bool oddEighth = std::fmod (eighthInBar, 2.0) != 0.0;
    const double sixteenth = sixteenthSamples (arpSampleRate, transport.hostTempo.get());
    const double swing = 1.0 + (oddEighth ? (double) arpSwing : 0.0);
    const auto step = wholeStepSamples (sixteenth * swing * arpStepMultiplier, StepRounding::down);

    // The host position at the block start lies less than one block after a step boundary.
    const auto sinceBoundary = transport.samples % step;

    if (sinceBoundary >= 0 && sinceBoundary < numSamples)
        makeArpEvents (placeInBlock (sixteenth, numSamples), midi);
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

int Arpeggiator::arpStepVelocity() const
{
    const auto accentWhen = [this] (bool accent) { return accent ? accentVelocity : arpLowVelocity; };
    int velocity = accentVelocity;

    switch (arpVelocityPattern)
    {
        case 1: velocity = accentWhen (arpIndex == 0); break;
        case 2: velocity = accentWhen (arpIndex % 2 == 0); break;
        case 3: velocity = accentWhen (arpIndex % 2 != 0); break;
        case 4: velocity = accentWhen (freshlySeededRandom().nextInt (heldNotes.size()) == arpIndex); break;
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

    arpIndex = freshlySeededRandom().nextInt (heldNotes.size());
    arpLastNote = heldNotes[arpIndex] + arpCurrentJump;
}
