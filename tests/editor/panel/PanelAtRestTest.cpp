// The panel at rest asks for no repaint: the timer's ticks give the lamps, the meter, the
// transport text and the waveform view the values they already show. Repaint requests are
// counted where they all arrive, at the main window.

#include "../PanelFixture.h"
#include "../RepaintCounter.h"
#include "common/CaseName.h"

#include <ostream>

using namespace nemora::test;

namespace
{
struct RestCase
{
    const char* name;
    float lfoDepth;        // of all five lamps' depths
    float lfoDisplayValue;
    float outputLevel;
    bool hostPlaying;
};

void PrintTo (const RestCase& c, std::ostream* os) { *os << c.name; }

class PanelAtRest : public PanelFixture, public ::testing::WithParamInterface<RestCase>
{
protected:
    void SetUp() override
    {
        openEditor();

        for (const auto* id : { "lfoend", "lfoquantize", "lfomix", "lfovolume", "lfoshift" })
            setParameter (id, GetParam().lfoDepth);

        processor->lfoDisplayValue = GetParam().lfoDisplayValue;
        processor->outputLevel = GetParam().outputLevel;
        processor->hostIsPlaying = GetParam().hostPlaying;
        processor->hostBpm = 120.0f;

        // The first ticks change what the panel shows: the lamps leave their first colour and
        // the meter's smoothed level settles.
        ticks (100);
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            panel().timerCallback();
    }
};

TEST_P (PanelAtRest, TicksAskForNoRepaint)
{
    ASSERT_TRUE (panel().isVisible());
    auto& counter = countRepaints (panel());

    ticks (250);   // five seconds of the panel's timer
    EXPECT_EQ (counter.requests, 0);

    // What moves is repainted.
    processor->lfoDisplayValue = -GetParam().lfoDisplayValue - 0.5f;
    processor->outputLevel = GetParam().outputLevel + 0.5f;
    ticks (1);
    EXPECT_GT (counter.requests, 0);
}

INSTANTIATE_TEST_SUITE_P (Panel, PanelAtRest, ::testing::Values (
    RestCase { "DefaultSoundSilent", 0.0f, 0.0f, 0.0f, false },
    RestCase { "LampsLitAtAHeldLevel", 0.5f, 0.3f, 0.0f, false },
    RestCase { "MeterAtAHeldLevel", 0.0f, 0.0f, 0.5f, false },
    RestCase { "HostPlayingAtAHeldTempo", 0.5f, 0.3f, 0.25f, true }),
    CaseName());
} // namespace
