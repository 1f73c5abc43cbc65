// A host that passes blocks larger than the size it prepared with breaks its contract, yet
// hosts do it: the processor renders exactly what it renders for the same notes in blocks of
// the prepared size, finite, and is destroyed cleanly.
#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "common/TestPlayHead.h"
#include "common/TestSounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace nemora::test;

namespace
{
constexpr double rate = 44100.0;
constexpr double bpm = 120.0;
constexpr int length = 30000;

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

using Event = TimedMidi;

/** A chord that fills many voices, one note starting during another's release, and a bend. */
const std::vector<Event> notes { { 100, on (48) },    { 100, on (60) },     { 100, on (64) },  { 3001, on (67, 90) },
                                 { 5000, on (72) },   { 9001, off (48) },   { 9001, off (72) }, { 12000, juce::MidiMessage::pitchWheel (1, 12000) },
                                 { 15555, on (55) },  { 21000, off (60) },  { 21000, off (64) }, { 21000, off (67) },
                                 { 24000, off (55) } };

struct LargerBlockCase
{
    std::string name;
    int preparedSize;
    std::vector<int> blockSizes;             // used in turn, over and over
    std::function<void (ProcessorHarness&)> setUp;
    bool hostPlaying = false;
};

void PrintTo (const LargerBlockCase& c, std::ostream* os) { *os << c.name; }

/** Renders the notes through a processor prepared for `preparedSize`, in blocks of the sizes
    given, with the host's position at each block start when the host plays. */
juce::AudioBuffer<float> renderNotes (const LargerBlockCase& c, const std::vector<int>& blockSizes)
{
    ProcessorHarness harness (rate, c.preparedSize);
    TestPlayHead head (bpm, c.hostPlaying);
    harness.processor().setPlayHead (&head);
    c.setUp (harness);

    size_t next = 0;
    auto nextSize = [&blockSizes, &next] { return blockSizes[next++ % blockSizes.size()]; };
    const auto output = harness.renderInBlocks (length, notes, nextSize, &head);

    harness.processor().setPlayHead (nullptr);
    return output;
}

class LargerBlocksThanPrepared : public ::testing::TestWithParam<LargerBlockCase> {};

TEST_P (LargerBlocksThanPrepared, RenderWhatThePreparedSizeRenders)
{
    const auto& c = GetParam();
    const auto expected = renderNotes (c, { c.preparedSize });
    ASSERT_GT (expected.getMagnitude (0, length), 1.0e-3f) << "the case must sound";

    const auto output = renderNotes (c, c.blockSizes);
    EXPECT_TRUE (allFinite (output));
    EXPECT_EQ (firstDifference (output, expected), -1);
}

void defaultSound (ProcessorHarness&) {}

/** The space effect with its echo, and the notch and high-pass of the output stage. */
void effectSound (ProcessorHarness& h)
{
    h.setParameter (param::fxon, 1.0f);
    h.setParameter (param::mix, 0.5f);
    h.setParameter (param::regen, 0.7f);
    h.setParameter (param::shimmer, 0.5f);
    h.setParameter (param::nfon, 1.0f);
    h.setParameter (param::hphertz, 300.0f);
}

/** The arpeggiator at "Rate xN " 12 on 1/32: many steps, and their events, in one block. */
void fastArpeggio (ProcessorHarness& h)
{
    h.setParameter (param::arpon, 1.0f);
    h.setParameter (param::arprate, 0.0f);
    h.setParameter (param::arpmult, 12.0f);
    h.setParameter (param::decay1, 0.02f);
    h.setParameter (param::sustain1, 0.0f);
}

const std::vector<int> varyingLarger { 33, 4096, 700, 5000, 1025, 8192, 513 };

std::vector<LargerBlockCase> largerBlockCases()
{
    std::vector<LargerBlockCase> cases;

    for (const int prepared : { 32, 512 })
    {
        const auto at = "_prepared" + std::to_string (prepared);
        cases.push_back ({ "default_blocks4096" + at, prepared, { 4096 }, defaultSound });
        cases.push_back ({ "default_varying" + at, prepared, varyingLarger, defaultSound });
        cases.push_back ({ "heavy_blocks4096" + at, prepared, { 4096 }, useHeavyPatch });
        cases.push_back ({ "effect_varying" + at, prepared, varyingLarger, effectSound });
        cases.push_back ({ "arp_host_synced_blocks4096" + at, prepared, { 4096 }, fastArpeggio, true });
        cases.push_back ({ "arp_free_varying" + at, prepared, varyingLarger, fastArpeggio });
    }

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Sizes, LargerBlocksThanPrepared, ::testing::ValuesIn (largerBlockCases()), CaseName());
} // namespace
