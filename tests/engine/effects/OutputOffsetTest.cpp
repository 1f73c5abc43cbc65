// The output's high-pass leaves no offset after the notes end, at the highest rates too: with
// "hp filter" at 20 Hz and Q 0.1 its slow pole lies near 2 Hz (about 80 ms per factor of e),
// so a few seconds after the last note the output is silent. (The filter's tails alone, at
// every rate and block size, are OutputFilterTest's.)
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"

#include <gtest/gtest.h>

namespace
{
using nemora::test::ProcessorHarness;

// Three loud notes at 384 kHz with "hp filter" at its lowest: five seconds after they end the
// output is silent, also with "main out" at its top.
TEST (HighPassOffset, NothingLeftAfterLoudNotesAt384Kilohertz)
{
    constexpr double rate = 384000.0;
    ProcessorHarness h (rate, 512);
    h.setParameter (param::hphertz, 20.0f);
    h.setParameter (param::volume2, 6.0f);

    std::vector<nemora::test::TimedMidi> events;

    for (const int note : { 45, 52, 57 })
    {
        events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 127) });
        events.push_back ({ (juce::int64) rate, juce::MidiMessage::noteOff (1, note) });
    }

    const auto out = h.render ((juce::int64) (6.5 * rate), events);
    EXPECT_EQ (nemora::test::peak (out, (int) (6.0 * rate)), 0.0f);
}
} // namespace
