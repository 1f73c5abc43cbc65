#pragma once

#include "engine/arpeggiator/HeldNotes.h"
#include "engine/dsp/DspHelpers.h"
#include "engine/tempo/TransportState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <bitset>
#include <cstdint>

/** The arpeggiator. While it is on, it takes the notes that the block's MIDI presses and
    releases into its held notes, empties the block's MIDI and writes its own note-offs and
    note-ons into it at step boundaries: on the internal tempo while the host does not play,
    in step with the host's transport while it plays. Every step lands on its own sample,
    whatever the block size: a press or release counts from its own sample, and a block may
    hold any number of steps. Audio thread, but for prepare. */
class Arpeggiator
{
public:
    Arpeggiator();

    /** The prepare step: no held notes, no step under way and none sounding, the first
        direction, the new sample rate, and the random order and accents start their sequence
        afresh: the arpeggiator plays as a new one. */
    void prepare (double sampleRate) noexcept;

    /** The settings of the block, from the unnormalised values of "Arp/Retrig On", "Mode",
        "Velo Pattern", "Rate xN ", "Flam or Swing", "ST jump" and "Rate arp". */
    void setBlockSettings (bool on, float mode, float velocityPattern, float rateMultiplier,
                           float flamOrSwing, float stJump, float rateIndex) noexcept;

    /** A block while the arpeggiator is on: the played notes are taken out of `midi` and the
        arpeggiator's own events written into it. A free-running chord is then forgotten. */
    void processBlock (int numSamples, juce::MidiBuffer& midi, const TransportState& transport);

    /** Part of a block while it is on, `startInHostBlock` samples after the start of the
        host's block (whose position the transport holds): as processBlock, but the chord is
        kept until endOfControlBlock. */
    void processStretch (int numSamples, juce::MidiBuffer& midi, const TransportState& transport, int startInHostBlock);

    /** The end of a block of settings: a free-running chord sounds only with the note-ons of
        its own block, so its notes are no longer held. */
    void endOfControlBlock (const TransportState& transport) noexcept;

    /** A block while it is off: keys released now are no longer held when it comes back, new
        keys are not taken in. When it has just been switched off, `sendNow` receives a
        note-off for every note it left sounding, which would otherwise sound on. */
    template <typename SendNow>
    void followWhileOff (const juce::MidiBuffer& midi, bool wasOn, SendNow&& sendNow)
    {
        if (wasOn)
            releaseSoundingNotes (sendNow);

        followReleasedKeys (midi);
    }

    /** Free-running steps on the internal tempo (bpm, usable as a divisor): a step wherever
        the count of samples since the last step (or press) reaches the step length. */
    void processArpeggiator (int numSamples, juce::MidiBuffer& midi, double internalBpm);

    /** Steps in time with the host's transport: a step on the first sample at or after each
        boundary of the step grid on the host's quarter-note position. */
    void processHostArpeggiator (int numSamples, juce::MidiBuffer& midi, const TransportState& transport,
                                 int startInHostBlock = 0);

    bool isOn() const noexcept { return arpOn; }
    const HeldNotes& getHeldNotes() const noexcept { return heldNotes; }
    int getLastNote() const noexcept { return arpLastNote; }
    double getSampleRate() const noexcept { return arpSampleRate; }

    /** The MIDI channel of every event it writes. */
    static constexpr int arpChannel = 1;

private:
    void takeNoteEvent (const juce::MidiMessageMetadata& event, bool restartStepCount) noexcept;
    int32_t freeStepSamples (double internalBpm) const noexcept;
    void runFreeSteps (int from, int to, double internalBpm, juce::MidiBuffer& out);

    /** The host's step grid over one stretch: where step `index` begins, in samples from the
        stretch's start (fractional; the step sounds on the first whole sample at or after it). */
    struct HostGrid
    {
        double startPpq, samplesPerPpq, stepPpq, swingShift;

        double stepStart (juce::int64 index) const noexcept;
        int firstSampleOf (juce::int64 index) const noexcept;
        juce::int64 firstStepFrom (int sample) const noexcept;
    };

    HostGrid hostGridFor (const TransportState& transport, int startInHostBlock) const noexcept;
    void runHostSteps (const HostGrid& grid, int from, int to, juce::MidiBuffer& out);
    void followReleasedKeys (const juce::MidiBuffer& midi) noexcept;
    void makeArpEvents (int offset, juce::MidiBuffer& midi);
    int arpStepVelocity();
    void arpStepUp() noexcept;
    void arpStepDown() noexcept;
    void arpStepRandom() noexcept;
    void addArpNoteOn (int note, int velocity, int offset, juce::MidiBuffer& midi);

    /** A note-off for every note the last step left sounding, to `send`, and none left. */
    template <typename Send>
    void releaseSoundingNotes (Send&& send)
    {
        for (int note = 0; note < (int) arpSoundingNotes.size(); ++note)
            if (arpSoundingNotes[(size_t) note])
                send (juce::MidiMessage::noteOff (arpChannel, note, (juce::uint8) 0));

        arpSoundingNotes.reset();
        arpLastNote = -1;
    }

    // Settings, taken from the parameters at every block.
    bool arpOn = false;
    double arpStepMultiplier = 1.0;
    float arpRateMultiplier = 1.0f;
    int32_t arpMode = 0;
    int32_t arpVelocityPattern = 0;
    float arpSwing = 0.0f;
    int32_t arpJump = 12;
    int32_t arpLowVelocity = 34;

    // Running state.
    HeldNotes heldNotes;
    double arpSampleRate = fallbackSampleRate;
    int32_t arpIndex = 0;
    int32_t arpLastNote = -1;
    int32_t arpSampleCounter = 0;
    bool arpDirection = false;
    int32_t arpSwingPhase = 0;
    int32_t arpCurrentJump = 0;

    // The host-synced steps: the next step of the host's grid to sound, and where the last
    // stretch ended, so that a jump of the host's position (a loop, a locate) starts afresh.
    bool hostStepsFollow = false;
    juce::int64 nextHostStep = 0;
    double hostEndPpq = 0.0;

    /** The random order's and the random accents' numbers, drawn one step after another from
        the same start after every prepare, so that a bounce repeats what was played. */
    juce::Random choices;

    /** Where a stretch's own events are written while its input is read. */
    juce::MidiBuffer stepEvents;

    /** The notes (7-bit) that its note-ons left sounding; the next step, or switching it off,
        releases every one of them (a whole chord, or a note a negative jump pushed below 0). */
    std::bitset<128> arpSoundingNotes;
};
