// The lamp and the meter ask for a repaint only when what they show changes: their colour, or
// the meter's text. The panel's timer gives every lamp a value 50 times a second.

#include "RepaintCounter.h"
#include "common/CaseName.h"
#include "editor/widgets/PassiveLed.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace quenlor;
using namespace nemora::test;

namespace
{
struct LampRepaintCase
{
    const char* name;
    bool meterMode;
    std::vector<float> levels;   // given one after another
    int repaints;                // requests made by all of them together
};

void PrintTo (const LampRepaintCase& c, std::ostream* os) { *os << c.name; }

class LampRepaintTest : public ::testing::TestWithParam<LampRepaintCase> {};

TEST_P (LampRepaintTest, RepaintsOnlyWhenItsColourOrTextChanges)
{
    PassiveLed lamp;
    lamp.meterMode = GetParam().meterMode;
    lamp.setSize (26, 18);
    lamp.setVisible (true);
    auto& counter = countRepaints (lamp);

    for (auto level : GetParam().levels)
        lamp.setLevel (level);

    EXPECT_EQ (counter.requests, GetParam().repaints);
}

std::vector<float> settledThen (float settled, std::vector<float> then)
{
    std::vector<float> levels (60, settled);
    levels.insert (levels.end(), then.begin(), then.end());
    return levels;
}

// Lamp colours: red trunc(255 v), green trunc(128 v). Meter: the colour follows the raw input,
// the text the smoothed level s = 0.8 s + 0.2 v. A steady 1.0 from silence reads -14, -9, -6,
// -5, -3, -3, -2, -2, -1 (four times), then 0 for good: 8 different texts, the first of which
// comes with the colour's change. A steady 0.5 reads -6 from its 8th text on, and 0.45 and 0.55
// about it keep that text while the colour jumps (hue 0.19 and 0.15, brightness 0.56 and 0.64).
INSTANTIATE_TEST_SUITE_P (PassiveLed, LampRepaintTest, ::testing::Values (
    LampRepaintCase { "LampLeavesItsFirstColour", false, { 0.0f }, 1 },
    LampRepaintCase { "LampAtTheLevelItShows", false, { 0.5f, 0.5f, 0.5f, 0.5f }, 1 },
    LampRepaintCase { "LampAtLevelsOfTheSameColour", false, { 0.5f, 0.501f, 0.5019f }, 1 },    // 0xff7f4004 throughout
    LampRepaintCase { "LampToTheNextColour", false, { 0.5f, 0.5039f }, 2 },                     // red 0x7f, then 0x80
    LampRepaintCase { "LampDarkEveryTick", false, std::vector<float> (50, 0.0f), 1 },
    LampRepaintCase { "MeterSilentEveryTick", true, std::vector<float> (50, 0.0f), 1 },
    LampRepaintCase { "MeterTextMovesWhileTheColourHolds", true, { 1.0f, 1.0f, 1.0f }, 3 },
    LampRepaintCase { "MeterSteadyOnceTheTextSettles", true, std::vector<float> (200, 1.0f), 8 },
    LampRepaintCase { "MeterColourMovesWhileTheTextHolds", true, settledThen (0.5f, { 0.45f, 0.55f, 0.45f, 0.55f }), 12 }),
    CaseName());
} // namespace
