// A note sounds at 440 * 2^((n - 69) / 12) Hz through the whole processor at every sample rate
// and with oversampling on and off, high notes included. "Width" 0 opens the gate for good, so
// that the output is the carrier sine: its zero crossings tell the octave (a spectral search
// near the note would take a harmonic of a note an octave low for the note), and the spectral
// peak tells the cents.
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
using nemora::test::ProcessorHarness;

struct RateCase
{
    const char* name;
    int note;
    double sampleRate;
    bool oversampled;
};

void PrintTo (const RateCase& c, std::ostream* os) { *os << c.name; }

class NotePitchAtRate : public ::testing::TestWithParam<RateCase> {};

TEST_P (NotePitchAtRate, IsWithinACentOfTheNote)
{
    const auto& c = GetParam();
    ProcessorHarness h (c.sampleRate, 512);
    h.setParameter (param::hr1, 0.0f);
    h.setParameter (param::sustain1, 1.0f);
    h.setParameter (param::oversmpld, c.oversampled ? 1.0f : 0.0f);

    const auto length = (int) (0.5 * c.sampleRate);
    const auto start = (int) (0.1 * c.sampleRate);
    const auto out = h.render (start + length, { { 0, juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 100) } });

    const double noteHz = 440.0 * std::pow (2.0, (c.note - 69) / 12.0);
    const double crossingHz = nemora::test::zeroCrossingFrequency (out, 0, c.sampleRate, start, length);
    ASSERT_NEAR (crossingHz, noteHz, noteHz * 0.01) << "not even near the note";

    const double peakHz = nemora::test::strongestFrequencyNear (out, 0, c.sampleRate, noteHz, 60.0, start, length);
    EXPECT_NEAR (1200.0 * std::log2 (peakHz / noteHz), 0.0, 1.0) << peakHz << " Hz";
}

INSTANTIATE_TEST_SUITE_P (
    HighNotes, NotePitchAtRate,
    ::testing::Values (RateCase { "a7_44k_plain", 105, 44100.0, false }, RateCase { "c8_44k_plain", 108, 44100.0, false },
                       RateCase { "g8_44k_plain", 115, 44100.0, false }, RateCase { "c8_48k_plain", 108, 48000.0, false },
                       RateCase { "c8_44k_oversampled", 108, 44100.0, true }, RateCase { "g8_44k_oversampled", 115, 44100.0, true },
                       RateCase { "c8_96k_plain", 108, 96000.0, false }, RateCase { "a4_16k_plain", 69, 16000.0, false }),
    nemora::test::CaseName());

// Below 16 kHz the oscillator takes two or more steps to each output sample.
INSTANTIATE_TEST_SUITE_P (
    LowRates, NotePitchAtRate,
    ::testing::Values (RateCase { "a4_8k_oversampled", 69, 8000.0, true }, RateCase { "a4_8k_plain", 69, 8000.0, false },
                       RateCase { "a4_11k_oversampled", 69, 11025.0, true }, RateCase { "a4_12k_plain", 69, 12000.0, false },
                       RateCase { "a4_14k_oversampled", 69, 14000.0, true }, RateCase { "a4_15k_plain", 69, 15000.0, false },
                       RateCase { "a5_5k_plain", 81, 5000.0, false }),
    nemora::test::CaseName());

INSTANTIATE_TEST_SUITE_P (
    HighRates, NotePitchAtRate,
    ::testing::Values (RateCase { "a4_192k_plain", 69, 192000.0, false }, RateCase { "a4_384k_oversampled", 69, 384000.0, true }),
    nemora::test::CaseName());

// "Time" is a time at every rate: "Start" +12 semitones to "End" 0 over "Time" 0.5 takes
// 0.125 * 6.3 s + 512 samples, half way at an interval of six semitones.
TEST (NotePitchAtRate, SweepTakesItsTimeBelowSixteenKilohertz)
{
    constexpr double rate = 11025.0;
    ProcessorHarness h (rate, 512);
    h.setParameter (param::hr1, 0.0f);
    h.setParameter (param::sustain1, 1.0f);
    h.setParameter (param::ps1, 0.5f + 12.0f / 72.0f);
    h.setParameter (param::pe1, 0.5f);
    h.setParameter (param::pt1, 0.5f);

    const double sweepSamples = 0.125 * 6.3 * rate + 512.0;
    const auto out = h.render ((int) sweepSamples + 4000, { { 0, juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100) } });
    const double middleHz = nemora::test::zeroCrossingFrequency (out, 0, rate, (int) (sweepSamples / 2) - 400, 800);
    EXPECT_NEAR (middleHz, 440.0 * std::sqrt (2.0), 10.0);
}
} // namespace
