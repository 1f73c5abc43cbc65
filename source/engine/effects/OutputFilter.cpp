#include "engine/effects/OutputFilter.h"

#include "engine/dsp/DspHelpers.h"

#include <cmath>
#include <utility>

namespace
{
using Coefficients = juce::dsp::IIR::ArrayCoefficients<float>;

constexpr double lowPassHz = 12000.0;
constexpr double dipHz = 2000.0;

// Where the moving filters start, before the first block glides them to their parameters.
constexpr double initialNotchHz = 260.0, initialHighPassHz = 40.0;
constexpr float initialNotchQ = 0.25f;

constexpr float notchQ = 0.9f, highPassQ = 0.1f;
constexpr double glideSeconds = 0.05;

/** "NF On" crossfades the notch in and out over this time. */
constexpr double notchFadeSeconds = 0.005;

/** The make-up gain of the high-pass: 1 + 8 x^2 for its normalised frequency x, 1 to 9. */
constexpr float highPassMakeUp = 8.0f;
constexpr float lowestMovingHz = 1.0f;

/** Second-order Butterworth low-pass (bilinear, prewarped) with its corner at `hz`. */
std::array<float, 6> butterworthLowPass (double rate, double hz) noexcept
{
    const float n = 1.0f / std::tan ((float) (pi * hz / rate));
    const float root2 = juce::MathConstants<float>::sqrt2;
    const float d = 1.0f / (root2 * n + 1.0f + n * n);
    return { d, 2.0f * d, d, 1.0f, 2.0f * d * (1.0f - n * n), d * (1.0f - root2 * n + n * n) };
}

/** Peaking filter of -6.02 dB and Q 0.1 centred on `hz`. */
std::array<float, 6> broadDip (double rate, double hz) noexcept
{
    const float w = (float) (twoPi * hz / rate);
    const float s = std::sin (w), c = std::cos (w);
    const float q = 5.0f * s;
    return { 1.0f + 0.70710677f * q, -2.0f * c, 1.0f - 0.70710677f * q,
             1.0f + 1.4142135f * q, -2.0f * c, 1.0f - 1.4142135f * q };
}

bool isSilent (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (left[i] != 0.0f || right[i] != 0.0f)
            return false;

    return true;
}

/** The next length of a run of quiet samples; it only matters whether it reached two. */
int nextQuietRun (int run, bool quiet) noexcept
{
    return quiet ? std::min (run + 1, 2) : 0;
}

/** A Filter's coefficients and state in locals for a run of samples. */
struct BiquadRun
{
    explicit BiquadRun (const OutputFilter::Filter& f) noexcept : s0 (f.state[0]), s1 (f.state[1]) { takeCoefficients (f); }

    void takeCoefficients (const OutputFilter::Filter& f) noexcept
    {
        const auto* c = f.coefficients->getRawCoefficients();
        b0 = c[0]; b1 = c[1]; b2 = c[2]; a1 = c[3]; a2 = c[4];
    }

    float process (float x) noexcept
    {
        const float out = (b0 * x) + s0;
        s0 = (b1 * x) - (a1 * out) + s1;
        s1 = (b2 * x) - (a2 * out);
        return out;
    }

    void store (OutputFilter::Filter& f) const noexcept
    {
        f.state[0] = s0;
        f.state[1] = s1;
    }

    float b0, b1, b2, a1, a2, s0, s1;
};

/** A PreciseFilter's coefficients and state in locals for a run of samples. */
struct PreciseRun
{
    explicit PreciseRun (const OutputFilter::PreciseFilter& f) noexcept : s0 (f.state[0]), s1 (f.state[1]) { takeCoefficients (f); }

    void takeCoefficients (const OutputFilter::PreciseFilter& f) noexcept
    {
        b0 = f.coefficients[0]; b1 = f.coefficients[1]; b2 = f.coefficients[2];
        a1 = f.coefficients[3]; a2 = f.coefficients[4];
    }

    float process (float x) noexcept
    {
        const double in = x;
        const double out = b0 * in + s0;
        s0 = flushDenormal (b1 * in - a1 * out + s1);
        s1 = flushDenormal (b2 * in - a2 * out);
        return (float) out;
    }

    void store (OutputFilter::PreciseFilter& f) const noexcept
    {
        f.state[0] = s0;
        f.state[1] = s1;
    }

    double b0, b1, b2, a1, a2, s0, s1;
};

template <size_t Num>
void setCoefficients (OutputFilter::Filter& filter, const std::array<float, Num>& values) noexcept
{
    *filter.coefficients = values;
}
} // namespace

OutputFilter::OutputFilter()
{
    // Usable before the first prepare: the coefficients then have their final order.
    prepareOutputFilter (fallbackSampleRate);
}

double OutputFilter::usableRate() const noexcept
{
    return usableSampleRate (sampleRate);
}

void OutputFilter::prepareOutputFilter (double newSampleRate)
{
    sampleRate = usableSampleRate (newSampleRate);
    const double top = highestCorner (sampleRate);

    setCoefficients (lowPass12k, butterworthLowPass (sampleRate, juce::jmin (lowPassHz, top)));
    setCoefficients (dip2k, broadDip (sampleRate, juce::jmin (dipHz, top)));
    setCoefficients (notch, Coefficients::makeNotch (sampleRate, (float) juce::jmin (initialNotchHz, top), initialNotchQ));
    highPassInDouble = highPassNeedsDouble (sampleRate, highPassRange.start);
    notchMadeFor = highPassMadeFor = -1.0f;
    makeHighPass (sampleRate, (float) juce::jmin (initialHighPassHz, top));

    for (auto* filter : { &lowPass12k, &dip2k, &notch, &highPass })
        filter->reset();

    preciseHighPass.reset();

    const int rampLength = (int) std::floor (glideSeconds * sampleRate);
    notchFreq.reset (rampLength);
    hpFreq.reset (rampLength);

    notchMix.reset ((int) std::floor (notchFadeSeconds * sampleRate));
    notchMixSettled = false;

    rateMadeFor = -1.0;
    chainQuietRun = notchQuietRun = 2;

    for (auto* stage : { &lowPassFade, &dipFade, &notchFade, &highPassFade })
        stage->run = 0;
}

void OutputFilter::updateMovingFilters (float notchHz, float highPassHz) noexcept
{
    const double rate = usableRate();
    const auto top = (float) highestCorner (rate);
    notchHz = juce::jlimit (lowestMovingHz, top, notchHz);
    highPassHz = juce::jlimit (lowestMovingHz, top, highPassHz);

    // Coefficients depend on nothing else, so unchanged inputs keep the ones in place.
    if (rate != rateMadeFor || notchHz != notchMadeFor)
        setCoefficients (notch, Coefficients::makeNotch (rate, notchHz, notchQ));

    if (rate != rateMadeFor || highPassHz != highPassMadeFor)
        makeHighPass (rate, highPassHz);

    notchMadeFor = notchHz;
    highPassMadeFor = highPassHz;
    rateMadeFor = rate;
}

bool OutputFilter::highPassNeedsDouble (double rate, double lowestHz) noexcept
{
    const double n = std::tan (pi * lowestHz / usableSampleRate (rate));
    return n * n < std::ldexp (1.0, -20);
}

void OutputFilter::makeHighPass (double rate, float hz) noexcept
{
    if (! highPassInDouble)
    {
        setCoefficients (highPass, Coefficients::makeHighPass (rate, hz, highPassQ));
        return;
    }

    const auto c = juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass (rate, (double) hz, (double) highPassQ);

    for (size_t i = 0; i < 5; ++i)
        preciseHighPass.coefficients[i] = c[i < 3 ? i : i + 1] / c[3];
}

void OutputFilter::advanceGlidesOnly (int numSamples, int gridPosition) noexcept
{
    if (! notchFreq.isSmoothing() && ! hpFreq.isSmoothing())
    {
        updateMovingFilters (notchFreq.getCurrentValue(), hpFreq.getCurrentValue());
        return;
    }

    float notchHz = notchFreq.getCurrentValue(), highPassHz = hpFreq.getCurrentValue();

    for (int i = (gridPosition & 1); i < numSamples; i += 2)
    {
        notchHz = notchFreq.getNextValue();
        highPassHz = hpFreq.getNextValue();
    }

    if (numSamples > 0)
        updateMovingFilters (notchHz, highPassHz);
}

bool OutputFilter::processOutputFilter (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int gridPosition,
                                        bool endsControlBlock) noexcept
{
    if (buffer.getNumChannels() < 2)
        return false;

    auto* left = buffer.getWritePointer (0, startSample);
    auto* right = buffer.getWritePointer (1, startSample);

    const bool notchFading = updateNotchMix();

    if (skipSilentBlocks && ! notchFading && filtersAreQuiet() && isSilent (left, right, numSamples))
    {
        advanceGlidesOnly (numSamples, gridPosition);
        buffer.clear (0, startSample, numSamples);
        buffer.clear (1, startSample, numSamples);

        // The tails count the quiet samples as the sample-by-sample pass would have.
        for (auto* watch : { &lowPassFade, &dipFade, &highPassFade })
            watch->noteQuiet (numSamples);

        if (notchOn)
            notchFade.noteQuiet (numSamples);

        return true;
    }

    // While the glides rest, the coefficients are made once for the whole block.
    const bool gliding = notchFreq.isSmoothing() || hpFreq.isSmoothing();

    if (! gliding)
        updateMovingFilters (notchFreq.getCurrentValue(), hpFreq.getCurrentValue());

    BiquadRun lowPassRun (lowPass12k), dipRun (dip2k), notchRun (notch), highPassRun (highPass);
    PreciseRun preciseHighPassRun (preciseHighPass);

    for (int i = 0; i < numSamples; ++i)
    {
        // The glides advance once every two samples.
        if (gliding && ((gridPosition + i) & 1) == 0)
        {
            const float notchHz = notchFreq.getNextValue();
            const float highPassHz = hpFreq.getNextValue();
            updateMovingFilters (notchHz, highPassHz);
            notchRun.takeCoefficients (notch);
            highPassRun.takeCoefficients (highPass);
            preciseHighPassRun.takeCoefficients (preciseHighPass);
        }

        const float x = (right[i] + left[i]) * 0.5f;
        const float lowPassed = lowPassFade.note (x, lowPassRun.process (x));
        const float dipped = dipFade.note (lowPassed, dipRun.process (lowPassed));
        float notched = dipped;

        if (notchOn || notchFading)
        {
            const float n = notchFade.note (dipped, notchRun.process (dipped));
            notchQuietRun = nextQuietRun (notchQuietRun, dipped == 0.0f && n == 0.0f);
            // Chosen at each sample, so a fade that ends inside the stretch leaves the same
            // samples as the stretches that follow it would.
            notched = notchMix.isSmoothing() ? dipped + notchMix.getNextValue() * (n - dipped) : (notchOn ? n : dipped);
        }

        const float highPassed = highPassInDouble ? preciseHighPassRun.process (notched) : highPassRun.process (notched);
        const float y = highPassFade.note (notched, highPassed);
        const bool quiet = x == 0.0f && lowPassed == 0.0f && dipped == 0.0f && notched == 0.0f && y == 0.0f;
        chainQuietRun = nextQuietRun (chainQuietRun, quiet);

        // While the high-pass glides, its make-up follows the frequency it has reached, not
        // the one it is heading for: a gain at the new frequency on a signal still filtered at
        // the old one played a fast rise at full scale.
        const float out = gliding ? y * makeUpAt (hpFreq.getCurrentValue()) : y;
        left[i] = out;
        right[i] = out;
    }

    lowPassRun.store (lowPass12k);
    dipRun.store (dip2k);
    notchRun.store (notch);
    highPassRun.store (highPass);
    preciseHighPassRun.store (preciseHighPass);

    if (! gliding)
        buffer.applyGain (startSample, numSamples, 1.0f + highPassMakeUp * hpAmount * hpAmount);

    if (endsControlBlock)
        endFadedTails();

    return false;
}

bool OutputFilter::updateNotchMix() noexcept
{
    const float target = notchOn ? 1.0f : 0.0f;

    // The first block after prepare takes the switch as it stands.
    if (! notchMixSettled)
    {
        notchMix.setCurrentAndTargetValue (target);
        notchMixSettled = true;
        return false;
    }

    // A notch faded in anew starts empty: what it held when it was last in use would ring.
    if (target > 0.0f && notchMix.getCurrentValue() == 0.0f && ! notchMix.isSmoothing())
    {
        notch.reset();
        notchQuietRun = 2;
    }

    notchMix.setTargetValue (target);
    return notchMix.isSmoothing();
}

float OutputFilter::makeUpAt (float highPassHz) const noexcept
{
    const float amount = highPassRange.convertTo0to1 (juce::jlimit (highPassRange.start, highPassRange.end, highPassHz));
    return 1.0f + highPassMakeUp * amount * amount;
}

void OutputFilter::clearRunningState() noexcept
{
    for (auto* filter : { &lowPass12k, &dip2k, &notch, &highPass })
        filter->reset();

    preciseHighPass.reset();
    chainQuietRun = notchQuietRun = 2;
}

void OutputFilter::endFadedTails() noexcept
{
    // A filter's states are cleared together or not at all. Clearing one alone (the framework's
    // snap of each state below 1e-8) re-injects the others: the 20 Hz high-pass answers a lone
    // state of 1e-8 with a swing of about 1e-6 that decays below the bound again, and was fed
    // in anew, block after block, for as long as the instrument ran.
    const std::pair<const TailWatch*, Filter*> stages[] { { &lowPassFade, &lowPass12k }, { &dipFade, &dip2k },
                                                         { &notchFade, &notch }, { &highPassFade, &highPass } };

    for (const auto& [watch, filter] : stages)
        if (watch->hasFaded())
            filter->reset();

    if (highPassFade.hasFaded())
        preciseHighPass.reset();
}
