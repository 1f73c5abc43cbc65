#include "engine/effects/ShimmerDelay.h"

#include "engine/dsp/DspHelpers.h"

#include <cmath>

namespace
{
constexpr double shortestDelay = 4.0;    // samples
constexpr double secondLineRatio = 1.1001;

// The delay lines hold two seconds; a line starts 1400 samples long.
constexpr float lineSeconds = 2.0f;
constexpr double initialDelaySamples = 1400.0;
constexpr double delayGlideSeconds = 0.1;

/** "mix", "mod", "shim" and "regen" glide to new values over this time. */
constexpr double levelGlideSeconds = 0.02;

// The shimmer: read heads that restart 0.143475 s back, crossfaded at 9.7 Hz (in radians per
// second).
constexpr float shimmerBaseDelaySeconds = 0.143475f;
constexpr double shimmerCrossfadeRadiansPerSecond = 60.93244330598363;

constexpr float reverbRoomSize = 0.05f, reverbDamping = 0.9f, reverbWetLevel = 0.9f;
constexpr float highPassHz = 50.0f, highPassQ = 0.5f;

/** Keeps a delay in samples within [4, longest]; anything not above 4 (NaN too) gives 4. */
double limitDelay (double samples, double longest) noexcept
{
    return samples > shortestDelay ? std::min (samples, longest) : shortestDelay;
}

std::unique_ptr<CircularDelayBuffer> makeDelayLine (float rate)
{
    auto line = std::make_unique<CircularDelayBuffer> ((juce::int64) (lineSeconds * rate));
    line->delaySamples = initialDelaySamples;
    return line;
}

// The delay modulators' seeds: every prepare starts their wander afresh, each with numbers
// of its own (these two lie far apart in the generator's cycle).
constexpr uint32_t modLfo1Seed = 1, modLfo2Seed = 0x9E3779B9u;

std::unique_ptr<LFO> makeModulator (float rate, float hz, uint32_t seed)
{
    auto lfo = std::make_unique<LFO> (rate);
    lfo->setLfoFrequency (hz);
    lfo->setLfoShape (LFO::random);
    lfo->seedRandom (seed);
    return lfo;
}
} // namespace

ShimmerDelay::ShimmerDelay()
{
    pitchShifter.preparePitchShifter (48000.0);
    prepareShimmerDelay ((float) fallbackSampleRate);
}

void ShimmerDelay::prepareShimmerDelay (float newSampleRate)
{
    sampleRate = usableSampleRate (newSampleRate);

    delayLine1 = makeDelayLine (sampleRate);
    delayLine2 = makeDelayLine (sampleRate);
    modLfo1 = makeModulator (sampleRate, modLfo1Hz, modLfo1Seed);
    modLfo2 = makeModulator (sampleRate, modLfo2Hz, modLfo2Seed);

    toneCoef = roundedTwoPi / sampleRate;
    toneState = delay1Out = delay2Out = 0.0f;

    // An octave up: the read heads run through the delay at twice the speed of time.
    pitchShifter.preparePitchShifter (sampleRate);
    const auto r = (float) shiftRatioBase;
    const float r3 = r * r * r;
    const float r12 = (r3 * r3) * (r3 * r3);
    pitchShifter.increment = (double) (1.0f - r12) / (double) pitchShifter.sampleRate;
    pitchShifter.baseDelay = shimmerBaseDelaySeconds;
    pitchShifter.oscillator.rate = (float) (shimmerCrossfadeRadiansPerSecond / (double) pitchShifter.sampleRate);

    // A prepared effect starts as a new one, so that a render after prepare repeats: its delay
    // glides from 0 to the first time it is given, which it takes as the free time.
    delayRamp.reset ((int) std::floor (delayGlideSeconds * (double) sampleRate));
    delayRamp.setCurrentAndTargetValue (0.0);
    synced = false;

    for (auto* glide : { &mixGlide, &modDepthGlide, &shimmerGlide, &feedbackGlide })
        glide->reset ((int) std::floor (levelGlideSeconds * (double) sampleRate));

    mixGlide.setCurrentAndTargetValue (mix);
    modDepthGlide.setCurrentAndTargetValue (modDepth);
    shimmerGlide.setCurrentAndTargetValue (shimmerAmount);
    feedbackGlide.setCurrentAndTargetValue (feedback);
    quietRun = 0;
    quietSamplesBeforeClear = (int) sampleRate;

    juce::Reverb::Parameters room;
    room.roomSize = reverbRoomSize;
    room.damping = reverbDamping;
    room.wetLevel = reverbWetLevel;
    room.dryLevel = 0.0f;
    room.width = 1.0f;
    room.freezeMode = 0.0f;

    // The reverb's own gains glide from the framework's defaults to the room's, as in a new
    // reverb (its buffers keep their size: the tuning stays the one for 44.1 kHz).
    reverb.setParameters ({});
    reverb.setSampleRate (fallbackSampleRate);
    reverb.setParameters (room);
    reverb.reset();

    for (auto* filter : { &highPass1, &highPass2 })
    {
        filter->reset();
        *filter->coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (sampleRate, highPassHz, highPassQ);
        filter->reset();
    }
}

void ShimmerDelay::clearRunningState() noexcept
{
    toneState = delay1Out = delay2Out = 0.0f;
    delayLine1->clear();
    delayLine2->clear();
    pitchShifter.clearRunningState();
    reverb.reset();
    highPass1.reset();
    highPass2.reset();
    quietRun = 0;
}

void ShimmerDelay::endReverbTail() noexcept
{
    // The framework's reverb rounds its comb and all-pass states to steps of about 7.5e-9, and
    // at its feedback of 0.714 a single step rounds back to itself: once the sound has gone, a
    // few steps stay in the combs for ever and hum near -130 dB. A second after the delay lines
    // went quiet its real tail has fallen by far more than that (its combs lose about 100 dB a
    // second), so what is left is only that residue, and it is cleared, once per quiet spell.
    const bool quiet = std::abs (delay1Out) <= quietBound && std::abs (delay2Out) <= quietBound;

    if (! quiet)
    {
        quietRun = 0;
        return;
    }

    if (quietRun < quietSamplesBeforeClear && ++quietRun == quietSamplesBeforeClear)
    {
        reverb.reset();
        highPass1.reset();
        highPass2.reset();
    }
}

double ShimmerDelay::getLongestDelaySeconds() const noexcept
{
    return (double) delayLine1->mask / (double) sampleRate;
}

void ShimmerDelay::setDelayTime (double seconds) noexcept
{
    if (! std::isfinite (seconds))
        return;

    seconds = juce::jlimit (0.0, getLongestDelaySeconds(), seconds);
    delayTime.store ((float) seconds);
    delayRamp.setTargetValue (seconds * (double) sampleRate);
}

void ShimmerDelay::setMix (float newMix) noexcept
{
    mixGlide.setTargetValue (newMix);

    if (! mixGlide.isSmoothing())
        mix = newMix;
}

void ShimmerDelay::setModDepth (float newDepth) noexcept
{
    modDepthGlide.setTargetValue (newDepth);

    if (! modDepthGlide.isSmoothing())
        modDepth = newDepth;
}

void ShimmerDelay::setShimmerAmount (float newAmount) noexcept
{
    shimmerGlide.setTargetValue (newAmount);

    if (! shimmerGlide.isSmoothing())
        shimmerAmount = newAmount;
}

void ShimmerDelay::setFeedback (float newFeedback) noexcept
{
    feedbackGlide.setTargetValue (newFeedback);

    if (! feedbackGlide.isSmoothing())
        feedback = newFeedback;
}

void ShimmerDelay::settleGlides() noexcept
{
    mix = mixGlide.getTargetValue();
    modDepth = modDepthGlide.getTargetValue();
    shimmerAmount = shimmerGlide.getTargetValue();
    feedback = feedbackGlide.getTargetValue();
    mixGlide.setCurrentAndTargetValue (mix);
    modDepthGlide.setCurrentAndTargetValue (modDepth);
    shimmerGlide.setCurrentAndTargetValue (shimmerAmount);
    feedbackGlide.setCurrentAndTargetValue (feedback);
}

void ShimmerDelay::advanceGlides() noexcept
{
    if (mixGlide.isSmoothing())
        mix = mixGlide.getNextValue();

    if (modDepthGlide.isSmoothing())
        modDepth = modDepthGlide.getNextValue();

    if (feedbackGlide.isSmoothing())
        feedback = feedbackGlide.getNextValue();

    // The input low-pass's cutoff follows "shim" with it: its jump alone changes the blend of
    // the dry sound and the shimmer's feed at once.
    if (shimmerGlide.isSmoothing())
    {
        shimmerAmount = shimmerGlide.getNextValue();
        toneCutoff = toneCutoffFor (shimmerAmount);
    }
}

void ShimmerDelay::updateBlend() noexcept
{
    if (shimmerAmount == blendMadeFor)
        return;

    delayWeight = (float) std::sin ((1.0 - shimmerAmount) * halfPi);
    reverbWeight = (float) std::sin (shimmerAmount * halfPi);
    blendMadeFor = shimmerAmount;
}

void ShimmerDelay::processShimmerDelay (float x, float& left, float& right) noexcept
{
    advanceGlides();

    if (mix == 0.0f)
    {
        left = right = x;
        return;
    }

    const float l1 = modLfo1->tickLfo();
    const float l2 = modLfo2->tickLfo();

    // One-pole low-pass feeding the shifter; its coefficient is kept at most 1, where it
    // would stop being a low-pass (and above 2 would diverge) at low sample rates.
    const float toneStep = std::min (toneCoef * toneCutoff, 1.0f);
    const float t = (x - toneState) * toneStep + toneState;
    toneState = flushDenormal (t);

    const float p = pitchShifter.processPitchShifter (t);
    const float s = 0.5f * shimmerAmount;
    const float in = (x - t) * (0.9f - s) + (0.1f - s) * p;

    const double d = delayRamp.getNextValue();
    delayLine1->delaySamples = limitDelay ((1.0f + l1 * modDepth) * d, delayLine1->mask);
    delayLine2->delaySamples = limitDelay ((1.0f - l2 * modDepth) * d * secondLineRatio, delayLine2->mask);

    const float y1 = delayLine1->readModulatedDelay (feedback * delay2Out + in);
    const float y2 = delayLine2->readModulatedDelay (y1 * feedback + in);
    delay1Out = flushDenormal (y1);
    delay2Out = flushDenormal (y2);
    endReverbTail();

    float a = highPass1.processSample (delay1Out);
    float b = highPass2.processSample (delay2Out);
    reverb.processStereo (&a, &b, 1);

    updateBlend();
    const float common = (1.0f - mix) * t + 0.1f * x;
    const float dry = (1.0f - mix) * x;
    left = (reverbWeight * a + delayWeight * delay1Out + common) * mix + dry;
    right = (reverbWeight * b + delayWeight * delay2Out + common) * mix + dry;
}
