#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "common/TestSignals.h"
#include "engine/effects/OutputFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace nemora::test;

namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

/** The stage's gain at `hz` from the textbook filters it is made of (cookbook peaking dip,
    bilinear Butterworth low-pass, the framework's high-pass and notch), without make-up. */
double referenceGain (double rate, double hz, double highPassHz, bool notchOn, double notchHz)
{
    const double top = 0.45 * rate;
    double gain = Coefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (rate, (float) std::min (12000.0, top)))
                      .getMagnitudeForFrequency (hz, rate);
    gain *= Coefficients (juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (rate, 2000.0f, 0.1f, 0.5f))
                .getMagnitudeForFrequency (hz, rate);
    gain *= Coefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (rate, (float) highPassHz, 0.1f))
                .getMagnitudeForFrequency (hz, rate);

    if (notchOn)
        gain *= Coefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeNotch (rate, (float) notchHz, 0.9f))
                    .getMagnitudeForFrequency (hz, rate);

    return gain;
}

// "hp filter" 40 Hz normalised through its skew of 0.4: ((40 - 20) / (2500 - 20))^0.4.
const double defaultHighPassAmount = std::pow (20.0 / 2480.0, 0.4);

struct ResponseCase
{
    const char* name;
    double rate;
    double hz;             // tone measured
    float highPassHz;      // "hp filter"
    bool notchOn;          // "NF On"
    float notchHz;         // "notch filter"
    double makeUpGain;     // 1 + 8 * normalised "hp filter"^2
    double expectedDb;     // the resulting level, for the reader (NaN: not checked)
};

void PrintTo (const ResponseCase& c, std::ostream* os) { *os << c.name; }

class OutputFilterResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P (OutputFilterResponse, ToneComesOutAtTheFilterGain)
{
    const auto& c = GetParam();
    ProcessorHarness harness (c.rate, 512);
    harness.setParameter (param::hphertz, c.highPassHz);
    harness.setParameter (param::nfon, c.notchOn ? 1.0f : 0.0f);
    harness.setParameter (param::nfhertz, c.notchHz);

    const float amplitude = 0.05f;
    const int length = (int) c.rate;
    const auto output = harness.processOutputStages (makeSine (length, c.rate, c.hz, amplitude));
    ASSERT_TRUE (allFiniteAndNormal (output));

    // The glides have long settled in the second half.
    const double measured = toneAmplitude (output, 0, c.rate, c.hz, length / 2, length / 2) / amplitude;
    const double expected = referenceGain (c.rate, c.hz, c.highPassHz, c.notchOn, c.notchHz) * c.makeUpGain;

    EXPECT_NEAR (measured, expected, 0.01 * expected + 0.002);

    if (! std::isnan (c.expectedDb))
    {
        EXPECT_NEAR (juce::Decibels::gainToDecibels (measured), c.expectedDb, 0.05);
    }
}

const double any = std::nan ("");

INSTANTIATE_TEST_SUITE_P (
    Cases, OutputFilterResponse,
    ::testing::Values (
        // The dip is -6.02 dB at 2 kHz; "hp filter" at its lowest adds no make-up.
        ResponseCase { "dip_at_2kHz", 44100.0, 2000.0, 20.0f, false, 109.0f, 1.0, -6.06 },
        // Low-pass corner: -3.01 dB, plus the skirt of the wide dip.
        ResponseCase { "lowpass_corner_12kHz", 44100.0, 12000.0, 20.0f, false, 109.0f, 1.0, -6.70 },
        ResponseCase { "lowpass_corner_12kHz_96k", 96000.0, 12000.0, 20.0f, false, 109.0f, 1.0, -7.33 },
        ResponseCase { "notch_on_at_its_frequency", 44100.0, 1000.0, 20.0f, true, 1000.0f, 1.0, any },
        ResponseCase { "notch_off_passes_its_frequency", 44100.0, 1000.0, 20.0f, false, 1000.0f, 1.0, -6.04 },
        ResponseCase { "makeup_gain_1_at_lowest_hp", 44100.0, 6000.0, 20.0f, false, 109.0f, 1.0, -5.65 },
        ResponseCase { "makeup_gain_at_default_hp", 44100.0, 6000.0, 40.0f, false, 109.0f,
                       1.0 + 8.0 * defaultHighPassAmount * defaultHighPassAmount, -4.30 },
        ResponseCase { "makeup_gain_9_at_highest_hp", 44100.0, 6000.0, 2500.0f, false, 109.0f, 9.0, 1.31 },
        ResponseCase { "lowpass_kept_below_nyquist_22k", 22050.0, 8000.0, 20.0f, false, 109.0f, 1.0, -3.96 }),
    CaseName());

TEST (OutputFilter, NotchTakesItsFrequencyOut)
{
    ProcessorHarness harness (44100.0, 512);
    harness.setParameter (param::nfon, 1.0f);
    harness.setParameter (param::nfhertz, 1000.0f);

    const auto output = harness.processOutputStages (makeSine (44100, 44100.0, 1000.0, 0.1f));
    EXPECT_LT (toneAmplitude (output, 0, 44100.0, 1000.0, 22050, 22050), 0.1 * 0.01); // below -40 dB
}

TEST (OutputFilter, DifferentLeftAndRightComeOutIdentical)
{
    ProcessorHarness harness (48000.0, 256);
    auto input = makeSine (4800, 48000.0, 300.0, 0.3f);
    const auto noise = makeNoise (4800, 0.3f, 1);
    input.copyFrom (1, 0, noise, 0, 0, 4800);

    const auto output = harness.processOutputStages (input);
    EXPECT_TRUE (channelsIdentical (output));
    EXPECT_GT (rms (output, 0), 0.05f);
}

//==============================================================================
class OutputFilterStability : public ::testing::TestWithParam<double> {};

// Loud noise with every moving filter at its top: nothing diverges at any of these rates.
TEST_P (OutputFilterStability, StaysFiniteAndBounded)
{
    const double rate = GetParam();
    OutputFilter filter;
    filter.prepareOutputFilter (rate);
    filter.sampleRate = rate;
    filter.notchOn = true;
    filter.notchFreq.setTargetValue (8000.0f);
    filter.hpFreq.setTargetValue (2500.0f);
    filter.hpAmount = 1.0f;

    auto signal = makeNoise ((int) (2 * rate), 0.5f);
    juce::AudioBuffer<float> block (2, 480);
    float loudest = 0.0f;

    for (int start = 0; start + 480 <= signal.getNumSamples(); start += 480)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, signal, channel, start, 480);

        filter.processOutputFilter (block);
        ASSERT_TRUE (allFiniteAndNormal (block)) << "block at " << start;
        loudest = std::max (loudest, peak (block));
    }

    // Make-up gain 9 on noise of 0.5: well under 10 unless a filter rings up.
    EXPECT_LT (loudest, 10.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, OutputFilterStability, ::testing::Values (22050.0, 44100.0, 96000.0, 16000.0, 8000.0),
                          [] (const auto& testInfo) { return "at_" + std::to_string ((int) testInfo.param) + "_Hz"; });
} // namespace

namespace
{
/** Runs two output stages side by side on the same blocks, one without the silent-block
    shortcut, and checks that they write the same samples. */
class SilentBlockShortcut : public ::testing::Test
{
protected:
    SilentBlockShortcut()
    {
        straight.skipSilentBlocks = false;

        for (auto* filter : { &shortcut, &straight })
            filter->prepareOutputFilter (rate);
    }

    void run (float seconds, float toneAmplitude, bool notchOn, float notchHz, float highPassHz)
    {
        for (auto* filter : { &shortcut, &straight })
        {
            filter->notchOn = notchOn;
            filter->notchFreq.setTargetValue (notchHz);
            filter->hpFreq.setTargetValue (highPassHz);
            filter->hpAmount = 0.3f;
            filter->sampleRate = rate;
        }

        for (int done = 0; done < (int) (seconds * rate); done += blockSize)
        {
            juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);

            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = toneAmplitude * (float) std::sin (0.05 * (done + i));
                a.setSample (0, i, x);
                a.setSample (1, i, 0.5f * x);
            }

            b.makeCopyOf (a);
            skipped += shortcut.processOutputFilter (a) ? 1 : 0;
            EXPECT_FALSE (straight.processOutputFilter (b));

            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "sample " << done + i;
        }
    }

    static constexpr double rate = 44100.0;
    static constexpr int blockSize = 512;
    OutputFilter shortcut, straight;
    int skipped = 0;
};

TEST_F (SilentBlockShortcut, WritesWhatTheFiltersWouldHaveWritten)
{
    run (0.5f, 0.5f, false, 109.0f, 40.0f);
    run (4.0f, 0.0f, false, 109.0f, 40.0f);   // the tails die away, then the shortcut takes over
    EXPECT_GT (skipped, 0);

    run (0.5f, 0.0f, true, 3000.0f, 400.0f);  // the notch comes in and both glides move in silence
    run (0.5f, 0.5f, true, 3000.0f, 400.0f);  // sound again through the moved filters
    run (0.2f, 0.5f, false, 3000.0f, 400.0f); // the notch holds its state while it is off
    run (4.0f, 0.0f, false, 200.0f, 20.0f);
    run (0.3f, 0.0f, true, 200.0f, 20.0f);    // and brings it back in silence
    run (0.5f, 0.5f, true, 200.0f, 20.0f);
}
} // namespace

namespace
{
struct TailCase
{
    double rate;
    int blockSize;
};

void PrintTo (const TailCase& c, std::ostream* os) { *os << c.rate << " Hz in blocks of " << c.blockSize; }

class OutputFilterTail : public ::testing::TestWithParam<TailCase> {};

// After the sound stops, the filters' tails die away to exact zero and stay there. The slowest
// of them is the 20 Hz high-pass, whose slow pole near 2 Hz takes about 80 ms per factor of e.
TEST_P (OutputFilterTail, EndsInExactSilence)
{
    const auto [rate, blockSize] = GetParam();
    OutputFilter filter;
    filter.prepareOutputFilter (rate);
    filter.sampleRate = rate;
    filter.hpFreq.setCurrentAndTargetValue (20.0f);

    // A low note that stops dead, then silence, in the host's blocks.
    const int soundLength = (int) (0.3 * rate), total = (int) (8.0 * rate);
    juce::AudioBuffer<float> block (2, blockSize);
    int lastSound = -1;
    float lastLevel = 0.0f;

    for (int done = 0; done < total; done += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = done + i < soundLength ? 0.7f * (float) std::sin (2.0 * M_PI * 41.2 * (done + i) / rate) : 0.0f;
            block.setSample (0, i, x);
            block.setSample (1, i, x);
        }

        filter.processOutputFilter (block);

        for (int i = 0; i < blockSize; ++i)
        {
            if (block.getSample (0, i) != 0.0f)
            {
                lastSound = done + i;
                lastLevel = std::abs (block.getSample (0, i));
            }
        }
    }

    EXPECT_LT (lastSound, soundLength + (int) (3.0 * rate))
        << "still sounding at " << juce::Decibels::gainToDecibels (lastLevel, -400.0f) << " dBFS, "
        << (lastSound - soundLength) / rate << " s after the sound stopped";
}

std::vector<TailCase> tailCases()
{
    std::vector<TailCase> cases;

    for (const double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 })
        for (const int blockSize : { 1, 17, 32, 64, 128, 256, 512, 1024 })
            cases.push_back ({ rate, blockSize });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, OutputFilterTail, ::testing::ValuesIn (tailCases()),
                          [] (const auto& testInfo)
                          {
                              return "at_" + std::to_string ((int) testInfo.param.rate) + "_Hz_in_blocks_of_"
                                     + std::to_string (testInfo.param.blockSize);
                          });
} // namespace
