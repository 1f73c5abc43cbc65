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
} // namespace
