// "Width" moved by the host while a note holds makes no click, on low notes too, whose gate
// holds the carrier for milliseconds: the largest sample-to-sample step from the move to 60 ms
// after it stays within twice the largest step of the steady sound. The steady sound is the
// note before and after the move and, since a move passes shapes whose own steps may be larger
// than those at either end (the held carrier's corner where the sine is steepest), the note
// held still at nine Widths along the way, over the same stretch of time.
#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
using nemora::test::ProcessorHarness;

struct WidthCase
{
    int note;
    double rate;
    float from, to;
    double seconds;   // 0: a jump; else a sweep set at every block
};

void PrintTo (const WidthCase& c, std::ostream* os) { *os << "note " << c.note << " at " << c.rate << " Hz"; }

constexpr int blockSize = 512;

int changeSample (double rate) { return ((int) (0.5 * rate) / blockSize) * blockSize; }

float largestStep (const juce::AudioBuffer<float>& b, int from, int to)
{
    float largest = 0.0f;

    for (int i = std::max (1, from); i < std::min (to, b.getNumSamples()); ++i)
        largest = std::max (largest, std::abs (b.getSample (0, i) - b.getSample (0, i - 1)));

    return largest;
}

/** The note with Width at `from`, moved toward `to` from 0.5 s on (over `seconds`, a value
    per block), for `total` samples. */
juce::AudioBuffer<float> render (const WidthCase& c, float from, float to, int total)
{
    ProcessorHarness h (c.rate, blockSize);
    h.setParameter (param::hr1, from);

    const int changeAt = changeSample (c.rate), moveLength = (int) (c.seconds * c.rate);
    juce::AudioBuffer<float> out (2, total), block (2, blockSize);
    juce::MidiBuffer midi;

    for (int done = 0; done < total; done += blockSize)
    {
        if (done >= changeAt && from != to)
        {
            const float position = moveLength == 0 ? 1.0f : std::min (1.0f, (float) (done - changeAt + blockSize) / (float) moveLength);
            h.setParameter (param::hr1, from + position * (to - from));
        }

        midi.clear();

        if (done == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 100), 0);

        h.renderBlock (block, midi);
        out.copyFrom (0, done, block, 0, 0, std::min (blockSize, total - done));
    }

    return out;
}

class WidthMove : public ::testing::TestWithParam<WidthCase> {};

TEST_P (WidthMove, StepsNoMoreThanTwiceTheSteadySound)
{
    const auto& c = GetParam();
    const auto ms = [&c] (double t) { return (int) (t * 0.001 * c.rate); };
    const int changeAt = changeSample (c.rate), moveEnd = changeAt + (int) (c.seconds * c.rate);
    const int total = moveEnd + ms (1250);

    const auto moved = render (c, c.from, c.to, total);
    const float near = largestStep (moved, changeAt - 1, moveEnd + ms (60));
    float steady = std::max (largestStep (moved, changeAt - ms (400), changeAt), largestStep (moved, moveEnd + ms (250), total));

    for (int k = 0; k <= 8; ++k)
    {
        const float width = c.from + (c.to - c.from) * (float) k / 8.0f;
        steady = std::max (steady, largestStep (render (c, width, width, moveEnd + ms (60)), changeAt - 1, moveEnd + ms (60)));
    }

    ASSERT_GT (steady, 0.0f);
    EXPECT_LE (near / steady, 2.0f) << "largest step " << near << " against " << steady;
}

std::vector<WidthCase> widthCases()
{
    std::vector<WidthCase> cases;

    for (const int note : { 33, 45, 69 })
        for (const double rate : { 44100.0, 96000.0 })
            for (const auto& [from, to] : { std::pair { 0.304f, 1.0f }, std::pair { 1.0f, 0.304f }, std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 0.0f } })
                for (const double seconds : { 0.0, 0.1 })
                    cases.push_back ({ note, rate, from, to, seconds });

    return cases;
}

std::string widthCaseName (const ::testing::TestParamInfo<WidthCase>& info)
{
    const auto& c = info.param;
    const auto percent = [] (float x) { return std::to_string ((int) std::lround (100.0f * x)); };
    return "note" + std::to_string (c.note) + "_" + std::to_string ((int) c.rate) + "Hz_" + percent (c.from) + "_to_" + percent (c.to)
           + (c.seconds > 0.0 ? "_over_100ms" : "_jump");
}

INSTANTIATE_TEST_SUITE_P (KeysRatesAndMoves, WidthMove, ::testing::ValuesIn (widthCases()), widthCaseName);
} // namespace
