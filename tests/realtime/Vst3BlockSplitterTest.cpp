// The VST3 wrapper's block splitter takes a host block longer than the prepared size apart
// without touching the heap, however many events the block holds, and hands every event on, in
// order, at its own sample: a piece whose events would not fit in the room ends before them, and
// only events beyond the room on one single sample follow at the next.
#include "AllocationCounter.h"
#include "common/CaseName.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The VST3 SDK's types, as the wrapper includes them before the splitter.
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include "plugin/Vst3BlockSplitter.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace
{
constexpr int preparedSize = 512, blockSize = 8 * preparedSize;
constexpr double rate = 44100.0;

/** An event as a piece passed it on, at its sample in the host's block. */
struct Delivered
{
    int sample;
    int numBytes;
    juce::uint8 first, second;
};

struct SplitCase
{
    std::string name;
    int numEvents;
    std::function<int (int index)> sampleOf;   // of event `index`, in the block
};

void PrintTo (const SplitCase& c, std::ostream* os) { *os << c.name; }

/** Notes, controllers and the pitch wheel in turn, each with its index in its data bytes. */
juce::MidiMessage messageFor (int index)
{
    const auto low = (juce::uint8) (index % 128), high = (juce::uint8) ((index / 128) % 128);

    switch (index % 3)
    {
        case 0:  return juce::MidiMessage (0x90, low, juce::jmax<juce::uint8> (1, high));
        case 1:  return juce::MidiMessage (0xB0, low, high);
        default: return juce::MidiMessage (0xE0, low, high);
    }
}

/** A host block as the wrapper hands it over: two output channels and the host's position. */
struct HostBlock
{
    HostBlock()
    {
        channels[0] = left.data();
        channels[1] = right.data();
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        data.numSamples = blockSize;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numOutputs = 1;
        data.outputs = &bus;
        context.sampleRate = rate;
    }

    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    float* channels[2] {};
    Steinberg::Vst::AudioBusBuffers bus {};
    Steinberg::Vst::ProcessData data {};
    Steinberg::Vst::ProcessContext context {};
};

class DenseBlocks : public ::testing::TestWithParam<SplitCase> {};

TEST_P (DenseBlocks, GoInPiecesWithoutAllocatingAndEveryEventAtItsSample)
{
    const auto& c = GetParam();

    std::vector<int> expectedSamples;
    juce::MidiBuffer sent;

    for (int i = 0; i < c.numEvents; ++i)
    {
        sent.addEvent (messageFor (i), c.sampleOf (i));
        expectedSamples.push_back (c.sampleOf (i));
    }

    quenlor::vst3::BlockSplitter splitter;
    juce::MidiBuffer wrapperEvents;
    splitter.prepare (preparedSize, wrapperEvents);

    HostBlock host;
    std::vector<Delivered> delivered;
    std::vector<int> pieceLengths;
    delivered.reserve ((size_t) c.numEvents + 16);
    pieceLengths.reserve (blockSize);

    for (int round = 0; round < 3; ++round)
    {
        // The wrapper writes each block's events into its own buffer, which takes more room the
        // first time only if it keeps its storage.
        {
            const nemora::test::CountedScope scope;
            wrapperEvents.clear();
            wrapperEvents.addEvents (sent, 0, -1, 0);

            if (round > 0)
            {
                EXPECT_EQ (scope.counts().allocations, 0) << "the wrapper's own buffer, round " << round;
            }
        }

        delivered.clear();
        pieceLengths.clear();
        nemora::test::HeapCounts counts;

        {
            const nemora::test::CountedScope scope;

            splitter.process<float> (host.data, host.context, wrapperEvents, [&] (Steinberg::Vst::ProcessData& piece)
            {
                const int start = (int) (piece.outputs[0].channelBuffers32[0] - host.left.data());
                pieceLengths.push_back (piece.numSamples);

                for (const auto event : wrapperEvents)
                {
                    EXPECT_LT (event.samplePosition, piece.numSamples);
                    delivered.push_back ({ start + event.samplePosition, event.numBytes, event.data[1], event.data[2] });
                }

                wrapperEvents.clear();
            });

            counts = scope.counts();
        }

        EXPECT_EQ (counts.allocations, 0) << "round " << round;
        EXPECT_EQ (counts.frees, 0) << "round " << round;
        EXPECT_TRUE (wrapperEvents.isEmpty());

        int total = 0;

        for (const int length : pieceLengths)
        {
            EXPECT_GE (length, 1);
            EXPECT_LE (length, preparedSize);
            total += length;
        }

        EXPECT_EQ (total, blockSize);

        // Every event, in order, at its own sample; one that waited for room follows at the next
        // samples, each of which holds a full room of 32768 bytes (nine bytes an event) before it.
        ASSERT_EQ (delivered.size(), (size_t) c.numEvents) << "round " << round;

        for (size_t i = 0; i < delivered.size(); ++i)
        {
            const auto expected = messageFor ((int) i);
            ASSERT_EQ (delivered[i].first, expected.getRawData()[1]) << "event " << i;
            ASSERT_EQ (delivered[i].second, expected.getRawData()[2]) << "event " << i;

            const int late = delivered[i].sample - expectedSamples[i];
            ASSERT_GE (late, 0) << "event " << i;
            ASSERT_LE (late, (int) (i / (32768 / 9))) << "event " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Events, DenseBlocks,
    ::testing::Values (SplitCase { "4000_spread_over_the_block", 4000, [] (int i) { return (i * blockSize) / 4000; } },
                       SplitCase { "4000_in_the_first_100_samples", 4000, [] (int i) { return i / 40; } },
                       SplitCase { "4000_in_the_last_piece", 4000, [] (int i) { return blockSize - 300 + i / 20; } },
                       SplitCase { "6000_on_one_sample", 6000, [] (int) { return 1000; } },
                       SplitCase { "12000_on_the_first_sample", 12000, [] (int) { return 0; } }),
    nemora::test::CaseName());

// An event larger than the whole room (a system-exclusive dump, which the instrument does not
// read) is left out; the events around it pass, and nothing is allocated.
TEST (BlockSplitter, LeavesOutAnEventLargerThanTheRoom)
{
    quenlor::vst3::BlockSplitter splitter;
    juce::MidiBuffer wrapperEvents;
    splitter.prepare (preparedSize, wrapperEvents);

    const std::vector<juce::uint8> dump (40000, 0x11);
    juce::MidiBuffer sent;
    sent.addEvent (messageFor (0), 10);
    sent.addEvent (juce::MidiMessage::createSysExMessage (dump.data(), (int) dump.size()), 600);
    sent.addEvent (messageFor (1), 600);
    sent.addEvent (messageFor (2), 3000);
    wrapperEvents = sent;

    HostBlock host;
    std::vector<int> samples;
    samples.reserve (16);
    nemora::test::HeapCounts counts;

    {
        const nemora::test::CountedScope scope;

        splitter.process<float> (host.data, host.context, wrapperEvents, [&] (Steinberg::Vst::ProcessData& piece)
        {
            const int start = (int) (piece.outputs[0].channelBuffers32[0] - host.left.data());

            for (const auto event : wrapperEvents)
                samples.push_back (start + event.samplePosition);
        });

        counts = scope.counts();
    }

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (samples, (std::vector<int> { 10, 600, 3000 }));
}

// A block of the prepared size or less goes through whole, with its events as they are.
TEST (BlockSplitter, PassesABlockOfThePreparedSizeWhole)
{
    quenlor::vst3::BlockSplitter splitter;
    juce::MidiBuffer wrapperEvents;
    splitter.prepare (preparedSize, wrapperEvents);

    HostBlock host;
    host.data.numSamples = preparedSize;
    wrapperEvents.addEvent (messageFor (0), 100);
    int calls = 0;

    splitter.process<float> (host.data, host.context, wrapperEvents, [&] (Steinberg::Vst::ProcessData& piece)
    {
        ++calls;
        EXPECT_EQ (piece.numSamples, preparedSize);
        EXPECT_EQ (wrapperEvents.getNumEvents(), 1);
        EXPECT_EQ (wrapperEvents.getFirstEventTime(), 100);
    });

    EXPECT_EQ (calls, 1);
}
} // namespace
