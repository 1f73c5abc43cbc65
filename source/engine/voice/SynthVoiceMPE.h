#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/LinearGlide.h"
#include "engine/voice/BandPassFilter.h"
#include "engine/voice/GinSynthesiserVoice.h"
#include "engine/voice/LFO.h"
#include "engine/voice/NoteSeeds.h"
#include "engine/voice/VoiceLaneGroup.h"
#include "engine/voice/VoiceEnvelope.h"
#include "engine/voice/VoiceOscillator.h"
#include "engine/voice/VoiceParameters.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <limits>

/** Everything a voice holds besides its two band filters, each at the value of a newly built
    voice. The synthesiser's pool returns a voice to this state when it takes it back into
    use, so that a voice taken from the pool sounds as a new one. */
struct SynthVoiceState
{
    /** The gain of every key before "KeyNum" and "Gain@Key" shape it: 1 - key / 127. */
    static std::array<float, 128> defaultKeyGain() noexcept;

    /** The DC blocker's corner. */
    static constexpr float dcBlockerHz = 250.0f;

    /** The band filters' Q after prepare: 2 * sqrt (2). */
    static constexpr float initialFilterResonance = 2.828427f;

    struct DcBlocker
    {
        float state = 0.0f, previousInput = 0.0f, coefficient = 1.0f - dcBlockerHz / (float) fallbackSampleRate;
    };

    enum class LfoTable { unknown, voiceSine, triangle, square };

    float sampleRate = 48000.0f;
    float noteFrequency = 440.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> glideSmoother { 440.0f };
    bool glideOn = false;
    bool retriggering = false;
    float glideSamples = 0.0f;
    float currentNote = -1.0f;
    float glideMs = 200.0f;
    float pitchBendRange = 0.0f;
    VoiceEnvelope envelope;
    bool fastEnv = false;
    float releaseTime = 0.001f;
    float filterFreq1 = 200.0f, filterFreq2 = 400.0f;

    /** The band filters' highest frequency at `sampleRate` (prepareVoice sets it). */
    float highestFilterHz = 23990.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> filterBlend { 0.0f };
    bool satPositive = false, satActive = false;
    int32_t filterMode = 0;
    /** The filters' frequency factor from "shift Hz": 10 ms to each new value, longer for a
        sounding voice's large rise (see shiftGlideSteps). */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> shiftSmoother { 1.0f };
    float velocityGain = 1.0f;
    float velo = 1.0f;
    float gain = 0.5f;

    /** The gain a sounding voice applies, gliding to each new `gain` over a fixed time. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gainSmoother { 0.5f };

    float widthVelocityFactor = 1.0f;
    float width = 0.0f, pitch = 0.0f, start = 0.5f, end = 0.5f;

    /** A sounding voice moves pitch, start and end to new values in equal steps over the
        length the push gives (its control block), rather than in one step at its start. */
    LinearGlide pitchGlide { 0.0f }, startGlide { 0.5f }, endGlide { 0.5f };

    /** The length over which the values being applied glide: 0 (at once) but for a push or a
        move that reaches a sounding voice. */
    int pitchGlideSamples = 0;
    float modMixSquared = 0.0f;
    bool veloHar = false;
    VoiceOscillator oscillator;

    DcBlocker dcBlocker;

    LFO lfo { 48000.0f };
    float lfoPitchDepth = 0.0f, lfoDepth2 = 0.0f, lfoMixDepth = 0.0f, lfoGainDepth = 0.0f, lfoShiftDepth = 0.0f;

    /** "depth 2" and "gain depth" glide to their new values over a fixed time while a note
        sounds; lfoDepth2 and lfoGainDepth are their present values. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depth2Smoother, gainDepthSmoother;
    bool lfoOn = false;
    bool sendDepth2 = false;
    float widthLfoFactor = 1.0f;
    float envHar = 0.0f;
    float envFilter = 0.0f;

    /** A sounding voice's band filters move to a new "Reso" (their Q) and "env Filter" over a
        fixed time: the filters' state does not fit a Q or a cutoff that jumps, and rings or
        pops. filterResonance and envFilter are their present values. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> resonanceGlide { initialFilterResonance };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> envFilterGlide;
    std::array<float, 128> keyGain = defaultKeyGain();
    float saturatorHistory[2] {};
    float filterGainComp = 1.0f;

    /** The gain compensation a sounding voice applies: it fades with the filters when "2B
        Filter" switches them in or out, rather than doubling or halving the output at once. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> filterGainCompSmoother { 1.0f };
    bool satOn = false;
    int32_t lastNoteIndex = -1;

    //==============================================================================
    // Values kept from the last block or sample so that unchanged inputs are not computed
    // again; each cache holds the inputs of its result.
    VoiceParameters pendingParameters;
    bool hasPendingParameters = false;

    LfoTable lfoTable = LfoTable::unknown;
    float lfoRateSet = std::numeric_limits<float>::quiet_NaN();

    float filterResonance = 0.0f;
    float filterCutoff1 = std::numeric_limits<float>::quiet_NaN(), filterCutoff2 = std::numeric_limits<float>::quiet_NaN();
    float keyNumSet = std::numeric_limits<float>::quiet_NaN(), gainAtKeySet = std::numeric_limits<float>::quiet_NaN();
    float shiftSet = std::numeric_limits<float>::quiet_NaN();
    float sweepEndSet = std::numeric_limits<float>::quiet_NaN();
    int bendWheelSet = -1;
    float widthInput = std::numeric_limits<float>::quiet_NaN();
    bool widthSettled = false;
    double widthFeedback = 0.0;
    float bendRangeSet = std::numeric_limits<float>::quiet_NaN();
};

/** One voice of the instrument: oscillator shaped by the envelope, two optional band-pass
    filters that track the note, a DC blocker and an optional saturator, all modulated by the
    voice's own LFO. Mono voices glide between legato notes. */
class SynthVoiceMPE : public gin::SynthesiserVoice,
                      private SynthVoiceState
{
public:
    SynthVoiceMPE();
    ~SynthVoiceMPE() override = default;

    void prepareVoice (double sampleRate, int blockSize, int numChannels, bool glideOn);

    /** Glide on or off while the voice may sound (a change of mono): a glide that starts
        starts from the pitch the voice plays. */
    void setGlide (bool shouldGlide) noexcept;

    /** The push: every setter below, in order. A silent voice keeps the values and applies
        them when its next note starts, which leaves it in the same state. A sounding voice
        glides to a new "Gain", "depth 2", "gain depth", "Reso" or "env Filter" over a fixed
        time, to a new "shift Hz" over a time that a large rise lengthens, and to a new
        "Pitch", "Start" or "End" across `blockLength` samples, from the sample it stands at. */
    void applyParameters (const VoiceParameters& parameters, int blockLength) noexcept;

    /** A move of one value between two pushes (the mod wheel's, at its own sample): `setter`,
        the one that takes it, runs with the values of `parameters`, which are the last push's
        but for the moved one; a pitch-like value glides from here across `blockLength`
        samples. A silent voice keeps them all, as at a push. */
    void applyMove (const VoiceParameters& parameters, VoiceSetter setter, int blockLength) noexcept;

    // The setters, in the order in which the block applies them.
    void setAmpEnvelope (float attack, float decay, float sustain, float release, float velo) noexcept;
    void setBandFilter (float gain, float bandFilter, float reso, float sat) noexcept;
    void setOscillatorParameters (float pitchTrack, float width, float pitch, float start, float end, float time) noexcept;
    void setLfoParameters (float wave, float rate, float pitchDepth, float depth2, float mixDepth, float gainDepth, float shiftDepth) noexcept;
    void setFastEnv (float fastEnv, float send2Width, float envHar) noexcept;
    void setOversampling (float oversampled) noexcept;
    void setBeating (float beating) noexcept;
    void setKeyGainCurve (float keyNum, float gainAtKey) noexcept;
    void setVeloHar (float veloHar) noexcept;
    void setModMix (float modMix) noexcept;
    void setShift (float shiftSemitones) noexcept;
    void setEnvFilter (float envFilter) noexcept;
    void setNoise (float noise, float noiseVol) noexcept;
    void setGlideTime (float glideMs) noexcept;
    void setPitchBendRange (float semitones) noexcept;

    /** After a fault (a sample that is not finite) the voice ends its note at once and clears
        every state it runs on; returns whether it had to. */
    bool silenceIfNotFinite() noexcept;

    /** Pitch-wheel value 0..16383 to the oscillator's bend ratio (exactly 1 at 8192). */
    void pitchBendRatio (int wheelValue) noexcept;

    // Framework voice operations.
    void noteStarted() override;
    void noteStopped (bool allowTailOff) override;
    void notePressureChanged() override {}
    void notePitchbendChanged() override {}
    void noteTimbreChanged() override {}
    void noteKeyStateChanged() override {}
    void renderNextBlock (juce::AudioBuffer<double>&, int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;

    void retriggerNote() override;
    float getCurrentNote() override { return currentNote; }
    void resetToNewVoice() noexcept override;

    //==============================================================================
    // The group path (VoiceLaneRenderer): steady voices stepped side by side, and the
    // oscillators of voices whose settings move at every sample. Together these render the
    // same samples as renderNextBlock.

    /** Renders samples from `startSample` on into `row` (row[0] is `startSample`) as
        renderNextBlock renders them, until the end of the run, the end of the note or, with
        `stopWhenGroupable`, the first sample after which the voice may join a group. Returns
        the number of samples rendered. `steady` continues a run that renderIntoRow has left
        steady, so that its samples take the path they would have taken without the stop. */
    int renderIntoRow (float* row, int startSample, int numSamples, bool stopWhenGroupable, bool steady = false) noexcept;

    /** The kind of group a steady voice may join (voices of one kind share oversampling and
        gate), or -1 when it renders on its own: noise, the random LFO shape (its walk takes
        every step), the saturator, a rate below 16 kHz and a gate not yet plain after a move
        (VoiceOscillator::gateIsPlain) keep it out. */
    int steadyGroupKind() const noexcept;
    static constexpr int steadyGroupKinds = 4;

    /** After renderIntoRow: the steady kind where the voice is steady and may join a steady
        group, else steadyGroupKinds plus its moving kind, or -1 when it renders on its own. */
    int groupKind() const noexcept;
    static constexpr int groupKinds = 2 * steadyGroupKinds;

    /** Before a run: the moving kind (as groupKind gives it) of a voice that cannot turn
        steady in the run, so that it may join a moving group from the run's first sample;
        else -1, and renderIntoRow tells after a first sample. */
    int groupKindBeforeRun() const noexcept;

    /** Advances the envelope and the LFO over the steady run [startSample, startSample + count)
        ahead of the oscillator, writing each sample's envelope level and amplitude at
        [i * stride]. False, with nothing changed, when the note would end inside the run. */
    bool takeSteadyRun (int startSample, int count, float* envelopeLevels, float* amplitudes, int stride) noexcept;

    /** The voice's state into a lane of a group, and back after the run. */
    void copyIntoLane (VoiceLaneGroup& group, int lane) noexcept;
    void takeFromLane (const VoiceLaneGroup& group, int lane, int count) noexcept;

    /** The kind of moving group (one whose pitch, gate or mix may change at every sample) the
        voice's oscillator may join, or -1: noise, the random LFO shape and a sync restart still
        to come keep it out. */
    int movingGroupKind() const noexcept;

    /** A moving run: the oscillator's state goes into the lane; each sample, startLaneSample
        does the sample's work up to the oscillator's steps and sets the lane's settings (false,
        with the lane's state taken back, when the note has ended), the group steps the lanes,
        and finishLaneSample does the rest with the lane's output. Together these render what
        renderNextBlock renders on its full path. */
    void beginMovingRun (VoiceLaneGroup& group, int lane) noexcept;
    bool startLaneSample (int sampleInBlock) noexcept;
    float finishLaneSample (float oscillatorOut) noexcept;
    void endMovingRun() noexcept;

    /** The LaneSampleRedo of these voices. */
    static float redoLaneSample (void* voice, OscillatorLaneState& lane) noexcept;

    /** When false, every sample takes the full path (the reference for the short path of a
        steady run, which must render the same samples). */
    bool skipUnchangedWork = true;

    /** The sequence from which each note this voice starts seeds its LFO's random shape and
        its oscillator's noise (the processor's); without one both draw on from where they
        stand. */
    void useNoteSeeds (NoteSeeds* seeds) noexcept { noteSeeds = seeds; }

    // Read access for tests and the allocation logic.
    const VoiceEnvelope& getEnvelope() const noexcept { return envelope; }
    const VoiceOscillator& getOscillator() const noexcept { return oscillator; }
    const LFO& getLfo() const noexcept { return lfo; }
    float getKeyGain (int note) const noexcept { return keyGain[(size_t) note]; }
    float getVelocityGain() const noexcept { return velocityGain; }
    float getGlidedFrequency() const noexcept { return glideSmoother.getCurrentValue(); }
    float getFilterFrequency (int index) const noexcept { return index == 0 ? filterFreq1 : filterFreq2; }
    float getFilterResonance() const noexcept { return filterResonance; }
    bool isSaturatorActive() const noexcept { return satActive; }

private:
    /** The sweep end and the gate pitch as the LFO left them at the last sample. */
    struct LfoPitchTargets
    {
        bool sweepEndMoved, gatePitchMoved;
        float sweepEndSemitones, sweepEndRatio, gatePitch;
    };

    void applyPendingParameters() noexcept;
    void applyNow (const VoiceParameters& parameters) noexcept;
    void applySetter (VoiceSetter setter, const VoiceParameters& parameters) noexcept;
    LfoPitchTargets getLfoPitchTargets() const noexcept;
    void keepLfoPitchTargets (const LfoPitchTargets& last) noexcept;
    void updateNotePitch() noexcept;
    void applyGlide (int noteNumber) noexcept;
    float nextGain() noexcept;
    void advanceDepthGlides() noexcept;
    bool depthsGlide() const noexcept { return depth2Smoother.isSmoothing() || gainDepthSmoother.isSmoothing(); }

    /** A new note on a silent voice starts at the settings, not on the way to them. */
    void settleGlides() noexcept;
    bool pitchGlides() const noexcept { return pitchGlide.isMoving() || startGlide.isMoving() || endGlide.isMoving(); }
    void advancePitchGlides() noexcept;
    void applyPitchValues() noexcept;
    void setSweepEnd (float endValue) noexcept;
    float renderSample (float lfoValue, float envelopeLevel, float gainNow) noexcept;
    float prepareOscillatorSample (float lfoValue, float envelopeLevel) noexcept;
    float finishSample (float oscillatorOut, float lfoGain, float lfoValue, float envelopeLevel, float gainNow) noexcept;
    bool isSteady() const noexcept;
    /** Whether the settings glide or follow the LFO or the envelope: such a voice is never steady. */
    bool movesEverySample() const noexcept;
    float renderSteadySample (float gainNow) noexcept;
    float renderNextSample (int sampleInBlock, bool& steady) noexcept;
    float applyBandFilters (float x, float envelopeLevel, float lfoValue) noexcept;
    void updateFilterFrequencies (float envelopeLevel, float lfoValue) noexcept;
    void applyResonance (float q) noexcept;
    int shiftGlideSteps (float shiftSemitones) const noexcept;
    void advanceFilterGlides() noexcept;
    void settleFilterGlides() noexcept;
    float nextFilterBlend() noexcept;
    float nextFilterGainComp() noexcept;
    static float blendFiltered (float x, float blend, float filtered) noexcept;
    void requestTangent (int index, const BandPassFilter& filter, float& lastCutoff, float frequency) noexcept;
    float applyDcBlockerAndSaturator (float x) noexcept;
    void updateSweepEnd (float lfoValue) noexcept;
    void setFilterCutoff (BandPassFilter& filter, float& lastCutoff, float frequency) noexcept;
    void useLfoTable (int shape, LfoTable table) noexcept;

    BandPassFilter bandFilter1, bandFilter2;

    /** What a moving run's sample carries from before the oscillator's steps to after them. */
    struct LaneSample
    {
        float gainNow = 0.0f, lfoValue = 0.0f, envelopeLevel = 0.0f, lfoGain = 1.0f, blend = 0.0f;
        int newCutoffs = 0;   // bit 0: band filter 1 has a new cutoff, bit 1: band filter 2
    } laneSample;

    VoiceLaneGroup* movingGroup = nullptr;
    int movingLane = 0;

    bool rowEndedSteady = false;   // whether renderIntoRow's last sample left the run steady

    NoteSeeds* noteSeeds = nullptr;  // outside SynthVoiceState: a voice taken from the pool keeps it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoiceMPE)
};
