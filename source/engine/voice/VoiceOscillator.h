#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <limits>

struct VoiceLaneGroup;
struct OscillatorLaneState;

/** A sine sub-oscillator run as a coupled-form recurrence, restartable by a rising sync. */
struct QuadratureSine
{
    double cosState = 1.0;
    double sinState = 0.0;
    double lastSync = 0.0;
    double radPerHz = 1.0;
    double rate = 48000.0;
    double increment = 0.0;
};

/** One-pole low-pass: state = input * gain + state * feedback. */
struct OnePoleSmoother
{
    double gain = 1.0;
    double feedback = 0.0;
    double state = 0.0;

    /** gain and feedback for a cutoff of `ratio` times the sample rate (clamped to [1e-6, 0.5]). */
    void setCutoffRatio (double ratio) noexcept;
};

/** The raw waveform of one voice: a carrier sine sampled and held by a gate made from a second
    sine and a counter-driven square, crossfaded with the gate ("Mod Mix"), optional noise, two
    one-pole smoothers, optional fourfold oversampling, and a pitch sweep after every reset.

    The owner writes the settings fields directly; after pitchMode, widthSquared or pitch it
    calls updateOscillatorMode, after oversampled it calls setOscillatorSampleRate (baseRate). */
class VoiceOscillator
{
public:
    VoiceOscillator() = default;

    /** The rate of the wave steps, one to each output sample without oversampling. A rate
        below 16 kHz is taken as 16 kHz: the waveform view asks for a few hundred Hz and draws
        so. */
    void setOscillatorSampleRate (float rate) noexcept;

    /** The rate of a voice's output samples. The gate and the smoothers want 16 kHz or more;
        below it the wave steps run at the least whole multiple of the rate that reaches 16 kHz,
        that many to each output sample (the first gives the output, as with oversampling), so
        that a note sounds at its pitch at every rate. */
    void setVoiceSampleRate (float rate) noexcept;

    /** The wave steps per output sample that setVoiceSampleRate added below 16 kHz; 1 above. */
    int getLowRateSteps() const noexcept { return lowRateSteps; }

    void updateOscillatorMode() noexcept
    {
        // Called every sample for the width: the frequency is computed again only when pitch
        // or mode changed.
        if (pitchMode == modeCache.mode && pitch == modeCache.pitch)
        {
            if (widthSquared != modeCache.widthSquared)
                updateThreshold();
        }
        else
        {
            updateModeAndThreshold();
        }
    }
    void resetOscillator() noexcept;

    /** Advances the sweep one step and sets both sub-oscillator increments and the square's
        period for a note of `frequency` Hz. */
    void updateOscillatorPitch (float frequency) noexcept
    {
        if (sweepPosition > 1.0f)
        {
            const float g = sweepEndRatio * std::max (frequency, 1.0f) * bendRatio;

            if (g == pitchCache.g && ! pitchCache.stale (*this))
            {
                currentFrequency = g;
                pitchMoved = false;
                return;
            }
        }

        updatePitchFully (frequency);
    }

    /** Whether the last updateOscillatorPitch changed the increments: the sample after it
        computes them again only if it did (at the end of a sweep, say, the end ratio takes
        over from the sweep's own). */
    bool pitchMovedLastSample() const noexcept { return pitchMoved; }

    /** One output sample (one or four wave steps). */
    float nextOscillatorSample() noexcept;

    /** The gains of the held carrier and the gate, and of the gate's sine and square, as the
        next sample will use them. */
    struct MixGains
    {
        float held, gate, sineGate, squareGate;
    };

    MixGains getMixGains() noexcept
    {
        refreshMixGains();
        return { heldGain, gateGain, sineGateGain, squareGateGain };
    }

    /** The oscillator's part of a steady voice's state into a lane of a group. */
    void copyIntoLane (VoiceLaneGroup& group, int lane) noexcept;

    /** The state a run of steady samples left in a lane, back into the oscillator. */
    void takeFromLane (const VoiceLaneGroup& group, int lane) noexcept;

    /** For a moving run: the state lives in the lane until unbindLane (a pitch change that
        keeps the sines bounded acts on it there), and each sample's increments, gate and mix
        gains are written into the lane by copyParametersIntoLane. */
    void bindLane (VoiceLaneGroup& group, int lane) noexcept;
    void unbindLane() noexcept;
    void copyParametersIntoLane() noexcept;

    /** Puts a lane's state before a sample into this oscillator, renders that sample on its
        own path, reads the state back into the lane and returns the output. */
    float redoLaneSample (OscillatorLaneState& lane) noexcept;

    /** Starts the noise source's sequence afresh from `seed`, so that two runs with noise can
        be compared sample for sample. */
    void seedNoise (juce::int64 seed) noexcept { noise.setSeed (seed); }

    /** One raw wave step at the effective rate. */
    float renderOscillatorWave() noexcept;

    /** One step of a sub-oscillator; a sync above the previous one restarts it. */
    static float advanceOscillatorPhase (QuadratureSine& sub, double sync) noexcept;

    //==============================================================================
    QuadratureSine subA, subB;
    float noiseLevel = 0.1f;
    bool noiseOn = false;
    float modMix = 0.0f;
    float currentFrequency = 1.0f;
    float gateCounter = 0.0f;
    float gatePeriod = 400.0f;
    float baseFrequency = 2000.0f;
    float effectiveRate = 48000.0f;
    float heldValue = 0.0f;
    float sweepStartSemitones = 0.0f;
    float sweepEndSemitones = 0.0f;
    float sweepIncrement = 0.0f;
    float sweepEndRatio = 1.0f;
    float sweepPosition = 0.0f;
    float threshold = 1.0f;
    int32_t pitchMode = 0;
    float beating = 1.0f;
    float bendRatio = 1.0f;
    bool oversampled = false;
    float baseRate = 48000.0f;
    float widthSquared = 1.0f;
    float pitch = 1.0f;
    OnePoleSmoother smoother1, smoother2;
    OnePoleSmoother widthSmoother;

    /** Where the gate stands. A gate changes only where its shape, as it stood when the gate
        last changed, says: a closed gate opens again where it would have opened with the
        settings in force when it closed (the threshold gate where its sine rises past the
        level it fell through, the square at the start of its next period), and a threshold
        gate that so reopened below a threshold that has risen meanwhile closes again only
        once its sine falls. With the settings still this is the plain comparison; with Width
        moving, a hold ends where it began on the waveform and the held carrier never jumps. A
        threshold that rose during a hold used to end it at the new level, and the carrier
        jumped there: a click on low notes, whose holds last milliseconds. */
    struct GateState
    {
        float level = 0.0f;       // the threshold or the square's length the gate closed at
        bool closed = false;
        bool reopened = false;    // the threshold gate opened at a level other than the threshold
    };

    GateState gateState;

    /** Whether the gate stands where the plain comparison of its sine with the threshold, or
        of its counter with the square's length, would have it, and goes on so while the
        settings hold (the steady lanes take that comparison). */
    bool gateIsPlain() const noexcept
    {
        if (pitchMode == 1)
            return gateState.closed ? gateState.level == threshold : ! gateState.reopened;

        return ! gateState.closed || gateState.level == gatePeriod * threshold * 0.5f;
    }

private:
    void updateThreshold() noexcept;
    void updateModeAndThreshold() noexcept;
    void updatePitchFully (float frequency) noexcept;
    void keepSinesBounded() noexcept;
    OscillatorLaneState laneState() const noexcept;
    void setLaneState (const OscillatorLaneState& state) noexcept;
    void writeParameters (VoiceLaneGroup& group, int lane) noexcept;

    template <bool thresholdGate, bool speculative>
    bool renderSmoothedSteps (int steps, float noiseValue, float noiseGain, float& result) noexcept;
    /** The gate of one wave step, and whether it holds the carrier. */
    struct GateStep
    {
        float gate;
        bool holds;
    };

    static GateStep thresholdGateOf (float gateSine, float previousGateSine, float threshold, GateState& state) noexcept;
    GateStep squareGateOf (float gateSine, float& counter, float period, float squareLength, GateState& state) const noexcept;
    void openGate() noexcept;
    float mixWave (float& held, float carrier, GateStep step) const noexcept;
    void refreshMixGains() noexcept
    {
        // Mod Mix changes at most once per block, Width at most once per output sample; the
        // gate of mode 1 does not mix by Width.
        if (modMix != cachedModMix || (pitchMode != 1 && widthSquared != cachedWidthSquared))
            computeMixGains();
    }

    void computeMixGains() noexcept;

    // What a step or a sample does not change is kept here rather than computed again; each
    // cache holds the inputs it was computed from, so the results are the same bit for bit.
    struct PitchCache
    {
        float ratioExponent = std::numeric_limits<float>::quiet_NaN(), ratio = 1.0f;
        float g = std::numeric_limits<float>::quiet_NaN(), base = 0.0f, beating = 0.0f;
        int32_t mode = -1;
        bool noiseOn = false;

        bool stale (const VoiceOscillator& o) const noexcept
        {
            return base != o.baseFrequency || beating != o.beating || mode != o.pitchMode || noiseOn != o.noiseOn;
        }
    } pitchCache;

    struct ModeCache
    {
        int32_t mode = -1;
        float pitch = std::numeric_limits<float>::quiet_NaN();
        float widthSquared = std::numeric_limits<float>::quiet_NaN();
    } modeCache;

    struct RateCache
    {
        float rate = std::numeric_limits<float>::quiet_NaN();
        bool oversampled = false;
        int lowRateSteps = 1;
    } rateCache;

    int lowRateSteps = 1;

    float cachedModMix = std::numeric_limits<float>::quiet_NaN();
    float heldGain = 1.0f, gateGain = 0.0f;
    float cachedWidthSquared = std::numeric_limits<float>::quiet_NaN();
    float sineGateGain = 0.0f, squareGateGain = 1.0f;

    juce::Random noise;

    bool pitchMoved = true;
    VoiceLaneGroup* laneGroup = nullptr;   // set during a moving run
    int laneIndex = 0;
};
