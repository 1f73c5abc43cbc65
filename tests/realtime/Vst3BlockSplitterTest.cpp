// The VST3 wrapper's block splitter takes a host block longer than the prepared size apart
// without touching the heap, however many events the block holds, and hands every event on, in
// order, at its own sample: a piece whose events would not fit in the room ends before them, and
// only events beyond the room on one single sample follow at the next. A block whose automation
// moves inside it goes in pieces cut at the processor's control grid, each starting from the
// automation's value at its first sample, without touching the heap however many points it holds.
#include "AllocationCounter.h"
#include "common/CaseName.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

// The VST3 SDK's types, as the wrapper includes them before the splitter.
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include "plugin/Vst3BlockSplitter.h"

#include "host/Vst3HostObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace
{
constexpr int preparedSize = 512, blockSize = 8 * preparedSize;
constexpr double rate = 44100.0;

/** Sets a parameter as the wrapper sets one from the host's automation. */
void setParameter (juce::AudioProcessorParameter& parameter, float value) { parameter.setValue (value); }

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

    quenlor::vst3::BlockSplitter splitter { setParameter };
    juce::MidiBuffer wrapperEvents;
    splitter.prepare (preparedSize, wrapperEvents, nullptr, 0);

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
        // samples, each of which holds a full room of bytes (nine bytes an event) before it.
        ASSERT_EQ (delivered.size(), (size_t) c.numEvents) << "round " << round;

        for (size_t i = 0; i < delivered.size(); ++i)
        {
            const auto expected = messageFor ((int) i);
            ASSERT_EQ (delivered[i].first, expected.getRawData()[1]) << "event " << i;
            ASSERT_EQ (delivered[i].second, expected.getRawData()[2]) << "event " << i;

            const int late = delivered[i].sample - expectedSamples[i];
            ASSERT_GE (late, 0) << "event " << i;
            ASSERT_LE (late, (int) (i / (quenlor::pieceEventRoom / 9))) << "event " << i;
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
    quenlor::vst3::BlockSplitter splitter { setParameter };
    juce::MidiBuffer wrapperEvents;
    splitter.prepare (preparedSize, wrapperEvents, nullptr, 0);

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
    quenlor::vst3::BlockSplitter splitter { setParameter };
    juce::MidiBuffer wrapperEvents;
    splitter.prepare (preparedSize, wrapperEvents, nullptr, 0);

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
//==============================================================================
// Automation inside a block. The host sends each parameter's points (sample offset, value),
// and VST3 defines the parameter's course through the block by them: a straight line from its
// value before the block, which stands at the sample before the block, to the first point,
// from each point to the next, and level after the last. The expected values below are that
// line read at each piece's first sample.

/** A processor's control grid: a point every 512 samples, moving on with what it processes. */
class TestGrid final : public quenlor::ControlGrid
{
public:
    explicit TestGrid (int position) : samples (position) {}

    int samplesToNextControlPoint() const noexcept override { return 512 - (int) (samples % 512); }
    void advance (int numSamples) noexcept { samples += numSamples; }

private:
    juce::int64 samples;
};

struct PieceCase
{
    std::string name;
    int preparedSize, blockSize;
    int gridPosition;                                           // samples past a grid point at the block's start
    std::vector<float> before;                                  // each parameter's value before the block
    std::vector<std::vector<std::pair<int, double>>> points;    // each parameter's points in the block
    std::vector<int> pieceStarts;
    std::vector<std::vector<double>> valuesAtStarts;            // each piece's, one a parameter
    std::vector<double> after;                                  // each parameter's value after the block
};

void PrintTo (const PieceCase& c, std::ostream* os) { *os << c.name; }

/** Parameters as the wrapper's processor holds them, from 0 to 1. */
std::vector<std::unique_ptr<juce::AudioProcessorParameter>> makeParameters (const std::vector<float>& values)
{
    std::vector<std::unique_ptr<juce::AudioProcessorParameter>> parameters;

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto id = "p" + juce::String ((int) i);
        parameters.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (0.0f, 1.0f), values[i]));
    }

    return parameters;
}

class AutomatedBlocks : public ::testing::TestWithParam<PieceCase> {};

TEST_P (AutomatedBlocks, GoInPiecesAtTheGridThatStartFromTheAutomationsValue)
{
    const auto& c = GetParam();
    const auto parameters = makeParameters (c.before);
    std::vector<nemora::host::ParameterPoints> queues (c.points.size());

    for (size_t i = 0; i < queues.size(); ++i)
        for (const auto& [offset, value] : c.points[i])
            queues[i].points.push_back ({ offset, value });

    TestGrid grid (c.gridPosition);
    quenlor::vst3::BlockSplitter splitter { setParameter };
    juce::MidiBuffer wrapperEvents;
    splitter.prepare (c.preparedSize, wrapperEvents, &grid, (int) parameters.size());

    HostBlock host;
    host.data.numSamples = c.blockSize;
    std::vector<int> starts;
    std::vector<std::vector<double>> values;

    {
        const auto block = splitter.startBlock();

        for (size_t i = 0; i < queues.size(); ++i)
            splitter.addParameterChanges (queues[i], *parameters[i]);

        splitter.process<float> (host.data, host.context, wrapperEvents, [&] (Steinberg::Vst::ProcessData& piece)
        {
            starts.push_back ((int) (piece.outputs[0].channelBuffers32[0] - host.left.data()));
            values.emplace_back();

            for (const auto& parameter : parameters)
                values.back().push_back (parameter->getValue());

            grid.advance (piece.numSamples);
        });
    }

    EXPECT_EQ (starts, c.pieceStarts);
    ASSERT_EQ (values.size(), c.valuesAtStarts.size());

    for (size_t piece = 0; piece < values.size(); ++piece)
        for (size_t i = 0; i < parameters.size(); ++i)
            EXPECT_NEAR (values[piece][i], c.valuesAtStarts[piece][i], 1.0e-6) << "piece " << piece << ", parameter " << i;

    for (size_t i = 0; i < parameters.size(); ++i)
        EXPECT_NEAR (parameters[i]->getValue(), c.after[i], 1.0e-6) << "after the block, parameter " << i;
}

INSTANTIATE_TEST_SUITE_P (
    Automation, AutomatedBlocks,
    ::testing::Values (
        // The host's one point at the last sample of a block whose slope goes on (VST3's
        // implicit points): the line from 0 at the sample before the block.
        PieceCase { "ramp_to_the_last_sample_from_a_grid_point", 4096, 4096, 0, { 0.0f }, { { { 4095, 1.0 } } },
                    { 0, 512, 1024, 1536, 2048, 2560, 3072, 3584 },
                    { { 1 / 4096.0 }, { 513 / 4096.0 }, { 1025 / 4096.0 }, { 1537 / 4096.0 },
                      { 2049 / 4096.0 }, { 2561 / 4096.0 }, { 3073 / 4096.0 }, { 3585 / 4096.0 } },
                    { 1.0 } },
        PieceCase { "grid_point_inside_the_block", 2048, 2048, 100, { 0.0f }, { { { 2047, 0.5 } } },
                    { 0, 412, 924, 1436, 1948 },
                    { { 0.5 / 2048 }, { 0.5 * 413 / 2048 }, { 0.5 * 925 / 2048 }, { 0.5 * 1437 / 2048 }, { 0.5 * 1949 / 2048 } },
                    { 0.5 } },
        // A rise to sample 1000, a jump down on the next sample, then level; the second
        // parameter jumps at the block's start and holds.
        PieceCase { "points_inside_a_jump_and_a_point_at_the_start", 2048, 2048, 0, { 0.2f, 0.5f },
                    { { { 1000, 0.7 }, { 1001, 0.1 } }, { { 0, 0.9 } } },
                    { 0, 512, 1024, 1536 },
                    { { 0.2 + 0.5 * 1 / 1001, 0.9 }, { 0.2 + 0.5 * 513 / 1001, 0.9 }, { 0.1, 0.9 }, { 0.1, 0.9 } },
                    { 0.1, 0.9 } },
        // Longer than prepared: pieces end at the prepared size and at the grid.
        PieceCase { "longer_than_prepared", 512, 1536, 300, { 1.0f }, { { { 767, 0.0 } } },
                    { 0, 212, 724, 1236 },
                    { { 767 / 768.0 }, { 555 / 768.0 }, { 43 / 768.0 }, { 0.0 } },
                    { 0.0 } },
        PieceCase { "short_block_over_a_grid_point", 32, 32, 500, { 0.25f }, { { { 15, 0.75 }, { 31, 0.25 } } },
                    { 0, 12 },
                    { { 0.25 + 0.5 / 16 }, { 0.25 + 0.5 * 13 / 16 } },
                    { 0.25 } },
        PieceCase { "moving_without_a_grid_point_inside", 512, 256, 0, { 0.0f }, { { { 255, 1.0 } } },
                    { 0 }, { { 1 / 256.0 } }, { 1.0 } },
        // Points only at the block's start: nothing moves inside, the block goes whole.
        PieceCase { "no_move_inside", 4096, 4096, 0, { 0.3f, 0.4f }, { { { 0, 0.6 } }, {} },
                    { 0 }, { { 0.6, 0.4 } }, { 0.6, 0.4 } }),
    nemora::test::CaseName());

// Every parameter of a large plug-in with a point at every sample of a long block, and events
// with them: the block goes in pieces without touching the heap.
TEST (BlockSplitter, TakesNoMemoryForManyPoints)
{
    constexpr int numParameters = 64;
    const auto parameters = makeParameters (std::vector<float> (numParameters, 0.5f));
    std::vector<nemora::host::ParameterPoints> queues (numParameters);

    for (int i = 0; i < numParameters; ++i)
        for (int offset = 0; offset < blockSize; ++offset)
            queues[(size_t) i].points.push_back ({ offset, ((offset * (i + 1)) % 1000) / 1000.0 });

    TestGrid grid (77);
    quenlor::vst3::BlockSplitter splitter { setParameter };
    juce::MidiBuffer wrapperEvents, sent;
    splitter.prepare (preparedSize, wrapperEvents, &grid, numParameters);

    for (int i = 0; i < 1000; ++i)
        sent.addEvent (messageFor (i), (i * blockSize) / 1000);

    HostBlock host;
    int pieces = 0;

    for (int round = 0; round < 3; ++round)
    {
        wrapperEvents.clear();
        wrapperEvents.addEvents (sent, 0, -1, 0);
        pieces = 0;
        nemora::test::HeapCounts counts;

        {
            const nemora::test::CountedScope scope;
            const auto block = splitter.startBlock();

            for (int i = 0; i < numParameters; ++i)
                splitter.addParameterChanges (queues[(size_t) i], *parameters[(size_t) i]);

            splitter.process<float> (host.data, host.context, wrapperEvents, [&] (Steinberg::Vst::ProcessData& piece)
            {
                ++pieces;
                grid.advance (piece.numSamples);
                wrapperEvents.clear();
            });

            counts = scope.counts();
        }

        EXPECT_EQ (counts.allocations, 0) << "round " << round;
        EXPECT_EQ (counts.frees, 0) << "round " << round;
    }

    // Cut at the grid (a point 435 samples in, then every 512): nine pieces.
    EXPECT_EQ (pieces, 9);

    // After the block each parameter stands at its last point.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_NEAR (parameters[(size_t) i]->getValue(), (((blockSize - 1) * (i + 1)) % 1000) / 1000.0, 1.0e-6) << "parameter " << i;
}
} // namespace
