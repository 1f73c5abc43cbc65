#include "engine/voice/VoiceOscillator.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/voice/PitchRatioTable.h"
#include "engine/voice/SinePair.h"
#include "engine/voice/VoiceLaneGroup.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double semitoneRatio = 1.0594630943592953; // 2^(1/12)
constexpr float semitoneRatioFloat = 1.0594631f;

/** The wave steps run at this rate or above (the smoothers and the gate need the headroom). */
constexpr float lowestRate = 16000.0f;

// The output smoothers' corners, with and without oversampling, and the width smoother's.
constexpr double oversampledSmootherHz = 19000.0, smootherHz = 14000.0, widthSmootherHz = 20.0;

/** sin(x * pi / 2) of a crossfade position, computed in double and kept in single precision. */
float quarterSine (double position) noexcept
{
    return (float) std::sin (position * halfPi);
}

/** 2 sin (w / 2) for a step angle 0 <= w <= pi / 2: its series to the w^9 term, within 3e-9 of
    it at pi / 2 and 1e-13 at C8 at 44.1 kHz, in terms evaluated side by side. The voice sets
    increments at every sample while its pitch moves, where std::sin cost a tenth of the voice. */
double chordOfStepAngle (double w) noexcept
{
    const double w2 = w * w, w4 = w2 * w2;
    return w * ((1.0 - w2 * (1.0 / 24.0)) + w4 * ((1.0 / 1920.0 - w2 * (1.0 / 322560.0)) + w4 * (1.0 / 92897280.0)));
}

/** The sub-oscillator increment for `hz`, held at a quarter of its rate. The coupled form
    with increment k turns by 2 asin (k / 2) a step, not by k: an angle w per step needs
    k = 2 sin (w / 2). With k = w a note of w = 0.6 (C8 at 44.1 kHz) sounded 27 cents sharp. */
void setIncrement (QuadratureSine& sub, float hz) noexcept
{
    const auto limited = (float) std::min ((double) hz, sub.rate * 0.25);
    sub.increment = chordOfStepAngle ((double) limited * sub.radPerHz);
}

/** For a fixed increment k the recurrence keeps c^2 + s^2 - k c s, which a reset sets to 1.
    Every change of k changes it, by up to a factor of about 4.7 at a single step; steps again
    and again (a host automating the pitch at every block) can pump it up without end. Past
    16 the sine is brought back to its level after a reset, before it can overflow. */
void keepSineBounded (double& cosState, double& sinState, double increment) noexcept
{
    const double c = cosState, s = sinState;
    const double energy = c * c + s * s - increment * c * s;

    if (energy > 16.0)
    {
        const double scale = 1.0 / std::sqrt (energy);
        cosState = c * scale;
        sinState = s * scale;
    }
}
} // namespace

void OnePoleSmoother::setCutoffRatio (double ratio) noexcept
{
    const double r = std::clamp (ratio, 1e-6, 0.5);
    feedback = std::exp (-twoPi * r);
    gain = 1.0 - feedback;
}

//==============================================================================
float VoiceOscillator::advanceOscillatorPhase (QuadratureSine& sub, double sync) noexcept
{
    const double c = flushDenormal (sub.cosState);
    const double s = flushDenormal (sub.sinState);
    const double k = sub.increment;

    const double cNext = c - k * s;
    const double sNext = s + k * cNext;

    if (sync > sub.lastSync)
    {
        sub.cosState = 1.0;
        sub.sinState = 0.0;
    }
    else
    {
        sub.cosState = cNext;
        sub.sinState = sNext;
    }

    sub.lastSync = sync;
    return (float) sNext;
}

void VoiceOscillator::setOscillatorSampleRate (float rate) noexcept
{
    // Called every block by the voice: the exponentials only when rate or switch change.
    if (! (rate == rateCache.rate && oversampled == rateCache.oversampled && lowRateSteps == rateCache.lowRateSteps))
    {
        rateCache = { rate, oversampled, lowRateSteps };

        baseRate = std::max (rate, lowestRate);
        const float multiple = oversampled ? 4.0f : 1.0f;
        effectiveRate = baseRate * multiple;

        for (auto* sub : { &subA, &subB })
        {
            sub->rate = (double) std::max (effectiveRate, lowestRate);
            sub->radPerHz = twoPi / sub->rate;
        }

        const double cutoff = oversampled ? oversampledSmootherHz : smootherHz;
        smoother1.setCutoffRatio (cutoff / ((double) baseRate * multiple));
        smoother2.setCutoffRatio (cutoff / ((double) baseRate * multiple));
        // The voice steps the width smoother once per output sample.
        widthSmoother.setCutoffRatio (widthSmootherHz / ((double) baseRate / lowRateSteps));
        pitchCache.g = std::numeric_limits<float>::quiet_NaN(); // increments follow the rate
    }

    updateOscillatorMode();
}

void VoiceOscillator::setVoiceSampleRate (float rate) noexcept
{
    const float usable = std::max (rate, 1.0f);
    lowRateSteps = usable < lowestRate ? (int) std::ceil (lowestRate / usable) : 1;
    setOscillatorSampleRate (usable * (float) lowRateSteps);
}

void VoiceOscillator::updateModeAndThreshold() noexcept
{
    // A gate closed in one mode holds a level of that mode's kind.
    if (pitchMode != modeCache.mode)
        openGate();

    if (pitchMode < 0 || pitchMode > 2)
        return;

    modeCache.mode = pitchMode;
    modeCache.pitch = pitch;

    if (pitchMode == 0)
    {
        baseFrequency = (float) (10.0 * std::pow (1600.0, (double) pitch));
    }
    else if (pitchMode == 1)
    {
        baseFrequency = (float) std::pow (semitoneRatio, (double) (24.0f * pitch - 12.0f));
    }
    else
    {
        // A negative or NaN pitch gives no index and the ratio 1.
        const double index = std::floor ((double) (11.0f * pitch)) + 0.25;
        baseFrequency = (index >= 0.0 && index < 12.0) ? (float) pitchRatioTable[(int) index].ratio : 1.0f;
    }

    updateThreshold();
}

void VoiceOscillator::updateThreshold() noexcept
{
    modeCache.widthSquared = widthSquared;

    if (pitchMode == 0)
        threshold = (1.0f - widthSquared) * 0.95f + 0.05f;
    else if (pitchMode == 1)
        threshold = 2.0f * (0.95f * widthSquared) - 1.0f;
    else if (pitchMode == 2)
        threshold = (1.0f - widthSquared) * 0.90999997f + 0.09f;
}

void VoiceOscillator::resetOscillator() noexcept
{
    for (auto* sub : { &subA, &subB })
    {
        sub->cosState = 1.0;
        sub->sinState = 0.0;
    }

    heldValue = 0.0f;
    gateCounter = 0.0f;
    sweepPosition = 0.0f;
    openGate();

    // The output smoothers start empty too, so that the samples after a reset depend on the
    // settings alone (the waveform view draws from a reset).
    smoother1.state = 0.0;
    smoother2.state = 0.0;

    advanceOscillatorPhase (subB, 1.0);
    advanceOscillatorPhase (subA, 1.0);
}

void VoiceOscillator::updatePitchFully (float frequency) noexcept
{
    float ratio = sweepEndRatio;

    if (! (sweepPosition > 1.0f))
    {
        sweepPosition += sweepIncrement;
        const float p = sweepPosition;
        const float exponent = (1.0f - p) * sweepStartSemitones + p * sweepEndSemitones;

        if (exponent != pitchCache.ratioExponent)
        {
            pitchCache.ratioExponent = exponent;
            pitchCache.ratio = std::pow (semitoneRatioFloat, exponent);
        }

        ratio = pitchCache.ratio;
    }

    const float g = ratio * std::max (frequency, 1.0f) * bendRatio;
    currentFrequency = g;

    pitchMoved = ! (g == pitchCache.g && ! pitchCache.stale (*this));

    if (! pitchMoved)
        return;

    pitchCache.g = g;
    pitchCache.base = baseFrequency;
    pitchCache.beating = beating;
    pitchCache.mode = pitchMode;
    pitchCache.noiseOn = noiseOn;

    if (pitchMode == 0)
        setIncrement (subA, noiseOn ? (baseFrequency + beating) * g : (1.0f + beating) * baseFrequency);
    else if (pitchMode == 1 || pitchMode == 2)
        setIncrement (subA, (baseFrequency + beating) * g);

    setIncrement (subB, g);
    keepSinesBounded();

    const float period = pitchMode == 0 ? (1.0f + beating) * baseFrequency
                                        : g * (1.0f + beating) * baseFrequency;
    gatePeriod = effectiveRate / period;
}

void VoiceOscillator::keepSinesBounded() noexcept
{
    // In a moving run the sines' state is the lane's.
    if (laneGroup != nullptr)
    {
        auto& g = *laneGroup;
        keepSineBounded (g.cosA[laneIndex], g.sinA[laneIndex], subA.increment);
        keepSineBounded (g.cosB[laneIndex], g.sinB[laneIndex], subB.increment);
    }
    else
    {
        keepSineBounded (subA.cosState, subA.sinState, subA.increment);
        keepSineBounded (subB.cosState, subB.sinState, subB.increment);
    }
}

//==============================================================================
void VoiceOscillator::computeMixGains() noexcept
{
    if (modMix != cachedModMix)
    {
        cachedModMix = modMix;
        heldGain = quarterSine (1.0 - (double) modMix);
        gateGain = quarterSine ((double) modMix);
    }

    if (pitchMode != 1 && widthSquared != cachedWidthSquared)
    {
        cachedWidthSquared = widthSquared;
        const float w = std::sqrt (widthSquared) * 0.4f + 0.6f;
        sineGateGain = quarterSine (1.0 - (double) w);
        squareGateGain = quarterSine ((double) w);
    }
}

void VoiceOscillator::openGate() noexcept
{
    gateState.closed = gateState.reopened = false;

    // In a moving run the gate's state is the lane's.
    if (laneGroup != nullptr)
        laneGroup->gateClosed[laneIndex] = laneGroup->gateReopened[laneIndex] = 0.0f;
}

VoiceOscillator::GateStep VoiceOscillator::thresholdGateOf (float gateSine, float previousGateSine, float threshold, GateState& state) noexcept
{
    // While open the level is the threshold; while closed, the threshold it closed at.
    state.level = state.closed ? state.level : threshold;
    const bool passes = gateSine > state.level || (state.reopened && gateSine > previousGateSine);
    state.reopened = passes && (state.closed ? state.level != threshold : state.reopened);
    state.closed = ! passes;
    return { passes ? 1.0f : -1.0f, ! passes };
}

VoiceOscillator::GateStep VoiceOscillator::squareGateOf (float gateSine, float& counter, float period, float squareLength,
                                                         GateState& state) const noexcept
{
    float c = counter;
    const bool wraps = c >= period;

    if (wraps)
        c -= period;

    state.level = state.closed && ! wraps ? state.level : squareLength;
    const float square = c < state.level ? 1.0f : -1.0f;
    state.closed = square == -1.0f;
    counter = c + 1.0f;

    const float gate = gateSine * sineGateGain + square * squareGateGain;
    return { gate, ! (gate > 0.0f) };
}

float VoiceOscillator::mixWave (float& held, float carrier, GateStep step) const noexcept
{
    held = flushDenormal (step.holds ? held : carrier);
    return heldGain * held + gateGain * step.gate;
}

float VoiceOscillator::renderOscillatorWave() noexcept
{
    refreshMixGains();
    const auto previousGateSine = (float) subA.sinState;
    const float carrier = advanceOscillatorPhase (subB, 0.0);
    const float gateSine = advanceOscillatorPhase (subA, 0.0);

    const auto step = pitchMode == 1 ? thresholdGateOf (gateSine, previousGateSine, threshold, gateState)
                                     : squareGateOf (gateSine, gateCounter, gatePeriod, gatePeriod * threshold * 0.5f, gateState);
    return mixWave (heldValue, carrier, step);
}

float VoiceOscillator::nextOscillatorSample() noexcept
{
    float noiseValue = 0.0f, noiseGain = 1.0f;

    if (noiseOn)
    {
        noiseValue = (noise.nextFloat() + 1.0f) * 0.5f * noiseLevel;
        noiseGain = 1.0f + noiseValue;
    }

    refreshMixGains();
    const int steps = (oversampled ? 4 : 1) * lowRateSteps;
    float result = 0.0f;

    // First without the sub-oscillators' flush on the chain from step to step; in the rare
    // sample where the flush would have changed a value, again with it.
    if (pitchMode == 1)
    {
        if (! renderSmoothedSteps<true, true> (steps, noiseValue, noiseGain, result))
            renderSmoothedSteps<true, false> (steps, noiseValue, noiseGain, result);
    }
    else
    {
        if (! renderSmoothedSteps<false, true> (steps, noiseValue, noiseGain, result))
            renderSmoothedSteps<false, false> (steps, noiseValue, noiseGain, result);
    }

    return result;
}

template <bool thresholdGate, bool speculative>
bool VoiceOscillator::renderSmoothedSteps (int steps, float noiseValue, float noiseGain, float& result) noexcept
{
    // renderOscillatorWave and the two smoothers, one to four times, with the states held in
    // locals for the whole sample; the same operations in the same order. A speculative run
    // leaves the sub-oscillators unflushed and gives up, writing nothing, when a value turns
    // out to be one the flush would have changed.
    SinePair sines (subA, subB);

    if (speculative && sines.restarts())
        return false;

    float held = heldValue;
    float counter = gateCounter;
    auto gateNow = gateState;
    auto previousGateSine = (float) subA.sinState;
    const float period = gatePeriod;
    const float squareLength = period * threshold * 0.5f;
    const float gateThreshold = threshold;

    double state1 = smoother1.state, state2 = smoother2.state;
    const double gain1 = smoother1.gain, feedback1 = smoother1.feedback;
    const double gain2 = smoother2.gain, feedback2 = smoother2.feedback;

    for (int step = 0; step < steps; ++step)
    {
        float gateSine, carrier;

        if constexpr (speculative)
            sines.stepUnflushed (gateSine, carrier);
        else
            sines.step (gateSine, carrier);

        const auto gate = thresholdGate ? thresholdGateOf (gateSine, previousGateSine, gateThreshold, gateNow)
                                        : squareGateOf (gateSine, counter, period, squareLength, gateNow);
        previousGateSine = gateSine;
        const float wave = mixWave (held, carrier, gate);

        const float x = wave * noiseGain + noiseValue;
        state1 = flushDenormal ((double) x * gain1 + state1 * feedback1);
        state2 = flushDenormal ((double) (float) state1 * gain2 + state2 * feedback2);

        if (step == 0)
            result = (float) state2;
    }

    if (speculative && sines.metFlushedValue())
        return false;

    sines.store (subA, subB);
    heldValue = held;
    gateCounter = counter;
    gateState = gateNow;
    smoother1.state = state1;
    smoother2.state = state2;
    return true;
}

OscillatorLaneState VoiceOscillator::laneState() const noexcept
{
    return { subA.cosState, subA.sinState, subB.cosState, subB.sinState,
             smoother1.state, smoother2.state, heldValue, gateCounter,
             gateState.level, gateState.closed, gateState.reopened };
}

void VoiceOscillator::setLaneState (const OscillatorLaneState& s) noexcept
{
    subA.cosState = s.cosA;
    subA.sinState = s.sinA;
    subB.cosState = s.cosB;
    subB.sinState = s.sinB;
    smoother1.state = s.state1;
    smoother2.state = s.state2;
    heldValue = s.held;
    gateCounter = s.counter;
    gateState = { s.gateLevel, s.gateClosed, s.gateReopened };
}

void VoiceOscillator::copyIntoLane (VoiceLaneGroup& g, int lane) noexcept
{
    ::setLaneState (g, lane, laneState());
    g.gain1[lane] = smoother1.gain;
    g.feedback1[lane] = smoother1.feedback;
    g.gain2[lane] = smoother2.gain;
    g.feedback2[lane] = smoother2.feedback;

    writeParameters (g, lane);
}

void VoiceOscillator::writeParameters (VoiceLaneGroup& g, int lane) noexcept
{
    // What the next sample's steps take from the settings, as renderSmoothedSteps takes it.
    const auto gains = getMixGains();

    g.incrementA[lane] = subA.increment;
    g.incrementB[lane] = subB.increment;
    g.period[lane] = gatePeriod;
    g.squareLength[lane] = gatePeriod * threshold * 0.5f;
    g.threshold[lane] = threshold;
    g.sineGateGain[lane] = gains.sineGate;
    g.squareGateGain[lane] = gains.squareGate;
    g.heldGain[lane] = gains.held;
    g.gateGain[lane] = gains.gate;
}

void VoiceOscillator::bindLane (VoiceLaneGroup& g, int lane) noexcept
{
    copyIntoLane (g, lane);
    laneGroup = &g;
    laneIndex = lane;
}

void VoiceOscillator::unbindLane() noexcept
{
    if (laneGroup != nullptr)
        takeFromLane (*laneGroup, laneIndex);

    laneGroup = nullptr;
}

void VoiceOscillator::copyParametersIntoLane() noexcept
{
    writeParameters (*laneGroup, laneIndex);
}

void VoiceOscillator::takeFromLane (const VoiceLaneGroup& g, int lane) noexcept
{
    setLaneState (laneStateOf (g, lane));
}

float VoiceOscillator::redoLaneSample (OscillatorLaneState& s) noexcept
{
    setLaneState (s);
    const float out = nextOscillatorSample();
    s = laneState();
    return out;
}
