// A VST3 host's automation inside its blocks, through the built plug-in: the host sends each
// parameter's points at their own samples, and the plug-in renders the same samples at any
// block size when the host sends the same curve; a sweep glides without steps of the block;
// and the audio thread takes no memory however many points a block holds.
#include "BlockRender.h"
#include "DirectHost.h"
#include "LoadedPlugin.h"
#include "PeriodPitch.h"
#include "common/CaseName.h"
#include "engine/parameters/ParameterTable.h"
#include "realtime/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace nemora::host
{
namespace
{
constexpr double rate = 44100.0;
/** How a host turns its curve into the points of a block. */
enum class PointStyle
{
    blockEnds,   // the breakpoints in the block and the value at its last sample, as VST3 asks
    every16      // a point every 16 samples and at the last
};

struct CurveCase
{
    std::string name;
    int parameter;
    AutomationCurve curve;
    PointStyle style;
    std::function<void (juce::AudioPluginInstance&)> setUp;
    std::vector<DirectHost::Note> notes;
    float tolerance = 0.0f;   // the largest difference of a sample from the render in blocks of 512
};

void PrintTo (const CurveCase& c, std::ostream* os) { *os << c.name; }

/** Renders the case with the plug-in prepared for `preparedSize`, in host blocks of
    `blockSize`; without the automation when `automate` is false. */
juce::AudioBuffer<float> renderCase (const CurveCase& c, int preparedSize, int blockSize, int length, bool automate = true)
{
    auto plugin = loadPlugin (rate, preparedSize);

    if (plugin == nullptr)
        return {};

    c.setUp (*plugin);
    DirectHost host (*plugin);
    EXPECT_TRUE (host.isValid());

    if (! host.isValid())
        return {};

    const auto id = DirectHost::idOf (*automatableParameters (*plugin)[c.parameter]);
    const auto pointsIn = [&c] (int start, int n, ParameterPoints& queue)
    {
        if (c.style == PointStyle::blockEnds)
            c.curve.pointsIn (start, n, queue);
        else
            c.curve.sampledPointsIn (start, n, 16, queue);
    };

    return host.render (length, blockSize, c.notes, automate ? std::vector<DirectHost::Automation> { { id, pointsIn } }
                                                             : std::vector<DirectHost::Automation> {});
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    return largest;
}

//==============================================================================
// Most curves rise and fall by multiples of 2^-16 a sample, so that the line between any two of
// a host's points gives the curve's own value at every sample, exactly: whatever the host's
// blocks, the plug-in reads the same values at its control points and renders the same
// samples. The engine reads its settings every 512 samples from the prepare (the control
// grid); the curves' corners lie off the grid and off the blocks' starts. A curve whose values
// round differently between other points leaves differences of the rounding's size.
class SameCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P (SameCurve, RendersTheSameSamplesAtHostBlocksOf32_512And4096)
{
    const auto& c = GetParam();
    constexpr int length = 40000;

    const auto expected = renderCase (c, 512, 512, length);
    ASSERT_EQ (expected.getNumSamples(), length);
    ASSERT_TRUE (allFiniteAndNormal (expected));

    // The automation moves the sound: a render without it differs clearly.
    EXPECT_GT (largestDifference (expected, renderCase (c, 512, 512, length, false)), 0.05f);

    const struct
    {
        int prepared, block;
    } hosts[] = { { 32, 32 }, { 4096, 4096 }, { 512, 4096 }, { 1024, 1000 } };

    for (const auto& h : hosts)
    {
        const auto output = renderCase (c, h.prepared, h.block, length);
        ASSERT_EQ (output.getNumSamples(), length);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR (output.getSample (channel, i), expected.getSample (channel, i), c.tolerance)
                    << "prepared " << h.prepared << ", blocks of " << h.block << ", channel " << channel << ", sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Curves, SameCurve,
    ::testing::Values (
        CurveCase { "End_rising_points_at_block_ends", param::pe1, { { { 11025, 0.5 }, { 11025 + 16384, 0.75 } } }, PointStyle::blockEnds,
                    useBareCarrier, { { 0, bareNote, true } } },
        CurveCase { "End_rising_points_every_16_samples", param::pe1, { { { 11025, 0.5 }, { 11025 + 16384, 0.75 } } }, PointStyle::every16,
                    useBareCarrier, { { 0, bareNote, true } } },
        // 18 semitones in half a second: the lines between the points of different blocks
        // round differently in the last bit, so that the pitch differs by millionths of a
        // semitone, and the samples by about 1e-4 after a second.
        CurveCase { "End_rising_by_values_that_round", param::pe1, { { { 11025, 0.5 }, { 11025 + 22050, 0.75 } } }, PointStyle::blockEnds,
                    useBareCarrier, { { 0, bareNote, true } }, 1.0e-3f },
        // Down and up again, over notes that start while it moves: "Start" sets where each
        // note's sweep begins.
        CurveCase { "Start_down_and_up_over_new_notes", param::ps1,
                    { { { 5000, 0.5 }, { 5000 + 8192, 0.25 }, { 5000 + 16384, 0.625 } } }, PointStyle::blockEnds,
                    [] (juce::AudioPluginInstance& plugin)
                    {
                        useBareCarrier (plugin);
                        setParameter (plugin, param::pt1, 0.3f);
                    },
                    { { 0, 60, true }, { 6001, 60, false }, { 6001, 64, true }, { 12345, 64, false }, { 12400, 60, true },
                      { 19000, 60, false }, { 19001, 67, true }, { 26000, 67, false }, { 26000, 60, true } } },
        // A rise, then a jump down (two points on neighbouring samples, as VST3 sends a jump).
        CurveCase { "Pitch_rising_then_jumping_down", param::qt1,
                    { { { 3000, 0.5 }, { 3000 + 16384, 1.0 }, { 3000 + 16385, 0.25 } } }, PointStyle::blockEnds,
                    [] (juce::AudioPluginInstance& plugin)
                    {
                        useBareCarrier (plugin);
                        setParameter (plugin, param::pl1, 1.0f);
                        setParameter (plugin, param::hr1, 0.3f);
                    },
                    { { 0, bareNote, true } } }),
    nemora::test::CaseName());

//==============================================================================
// "End" swept 18 semitones up over half a second, the curve sent as points inside the host's
// blocks: the pitch rises period by period with the curve, at every block size, and does not
// hold for a long block and then leap.
class SweepInBlocks : public ::testing::TestWithParam<int> {};

TEST_P (SweepInBlocks, RisesWithTheCurveWithoutSteps)
{
    const int blockSize = GetParam();
    constexpr int start = 11025, length = 22050;
    constexpr double semitones = 18.0;

    // "End" 0.5 leaves the pitch alone; 1 raises it by 36 semitones.
    const CurveCase sweep { "", param::pe1, { { { start, 0.5 }, { start + length, 0.5 + semitones / 72.0 } } }, PointStyle::blockEnds,
                            useBareCarrier, { { 0, bareNote, true } } };
    const auto audio = renderCase (sweep, blockSize, blockSize, start + length + 11025);
    ASSERT_GT (audio.getNumSamples(), 0);

    // Over the middle of the sweep, each period's change of pitch against the curve's own over
    // the same time: near 1 where the sweep is smooth; a block of 4096 that holds and leaps
    // gives 8 and more.
    const auto track = periodPitches (audio, rate, 220.0);
    double largestAgainstCurve = 0.0;

    for (size_t i = 1; i < track.size(); ++i)
    {
        if (track[i - 1].first < start + 0.1 * length || track[i].first > start + 0.9 * length)
            continue;

        const double step = track[i].second - track[i - 1].second;
        const double curveStep = semitones * (track[i].first - track[i - 1].first) / length;
        largestAgainstCurve = std::max (largestAgainstCurve, std::abs (step) / curveStep);
    }

    EXPECT_LT (largestAgainstCurve, 2.5) << "blocks of " << blockSize;

    // Before and after the sweep the pitch stands at the curve's ends.
    for (const auto& [at, pitch] : track)
    {
        if (at > 1000 && at < start)
        {
            ASSERT_NEAR (pitch, 0.0, 0.01) << "at sample " << at;
        }

        if (at > start + length + 1024)
        {
            ASSERT_NEAR (pitch, semitones, 0.01) << "at sample " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (HostBlocks, SweepInBlocks, ::testing::Values (32, 512, 4096));

//==============================================================================
// Every parameter automated at once with a point every 8 samples, notes coming and going,
// blocks of 4096 and blocks longer than prepared: the process calls take no memory.
TEST (AutomationHeap, ManyPointsInEveryBlockTakeNoMemory)
{
    for (const int prepared : { 4096, 512 })
    {
        constexpr int blockSize = 4096, step = 8;
        auto plugin = loadPlugin (rate, prepared);
        ASSERT_NE (plugin, nullptr);
        DirectHost host (*plugin);
        ASSERT_TRUE (host.isValid());

        // Each parameter and the wrapper's bypass in a sawtooth of its own length over its whole
        // range.
        auto parameters = automatableParameters (*plugin);
        parameters.add (plugin->getBypassParameter());
        std::vector<ParameterPoints> queues ((size_t) parameters.size());

        for (int i = 0; i < parameters.size(); ++i)
            queues[(size_t) i].id = DirectHost::idOf (*parameters[i]);

        const auto fillPoints = [&queues] (int block)
        {
            for (size_t i = 0; i < queues.size(); ++i)
            {
                queues[i].points.clear();
                const int period = 1000 + 97 * (int) i;

                for (int offset = 0; offset < blockSize; offset += step)
                    queues[i].points.push_back ({ offset, ((block * blockSize + offset) % period) / (double) period });
            }
        };

        ParameterChangeList changes (queues);
        EventList events;
        std::vector<float> left (blockSize), right (blockSize);

        for (int block = 0; block < 8; ++block)
        {
            fillPoints (block);
            events.events.clear();

            for (int note = 0; note < 40; ++note)
                events.events.push_back (DirectHost::noteEvent ({ 0, 40 + (note * 7 + block) % 48, note % 2 == 0 }, note * 100));

            const nemora::test::CountedScope scope;
            host.process (blockSize, events, &changes, left, right);
            const auto counts = scope.counts();

            EXPECT_EQ (counts.allocations, 0) << "prepared " << prepared << ", block " << block;
            EXPECT_EQ (counts.frees, 0) << "prepared " << prepared << ", block " << block;
        }

        EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float x) { return std::isfinite (x); }));
    }
}
} // namespace
} // namespace nemora::host
