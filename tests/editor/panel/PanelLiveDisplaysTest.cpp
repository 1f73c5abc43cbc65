// The panel's 20 ms timer on a real processor: the transport text, the LFO lamps, the level
// meter and the waveform view's refresh rule, each tick called directly but the first.

#include "../PanelFixture.h"
#include "PanelTestSupport.h"
#include "common/CaseName.h"

#include <ostream>

using namespace nemora::test;

namespace
{
class PanelTimer : public PanelFixture
{
protected:
    void SetUp() override { openEditor(); }

    void tick() { panel().timerCallback(); }
    juce::String transportText() { return panel().getHostStateLabel().getText(); }
    float lamp (int k) { return panel().getLfoLamp (k).getLevel(); }
};

struct TransportCase
{
    const char* name;
    bool playing;
    float bpm;
    const char* text;
};

void PrintTo (const TransportCase& c, std::ostream* os) { *os << c.name; }

class PanelTransport : public PanelTimer, public ::testing::WithParamInterface<TransportCase> {};
} // namespace

// The panel's timer is set to 20 ms, and it ticks from the message loop: with no direct call,
// the transport text comes to follow the host.
TEST_F (PanelTimer, IsSetToTwentyMillisecondsAndTicksFromTheMessageLoop)
{
    EXPECT_EQ (panel().getTimerIntervalMs(), 20);

    processor->hostIsPlaying = true;
    processor->hostBpm = 120.0f;
    ASSERT_NE (transportText(), "[Play: host BPM 120.00]");

    runMessageLoopUntil ([this] { return transportText() == "[Play: host BPM 120.00]"; }, patienceMs);
    EXPECT_EQ (transportText(), "[Play: host BPM 120.00]");
}

TEST_P (PanelTransport, ShowsTheHostsStateAndTempo)
{
    processor->hostIsPlaying = GetParam().playing;
    processor->hostBpm = GetParam().bpm;
    tick();
    EXPECT_EQ (transportText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P (Texts, PanelTransport, ::testing::Values (
    TransportCase { "Stopped", false, 0.0f, "[Stop: host BPM 'none']" },
    TransportCase { "StoppedWhateverTheTempo", false, 140.0f, "[Stop: host BPM 'none']" },
    TransportCase { "Playing", true, 120.0f, "[Play: host BPM 120.00]" },
    TransportCase { "PlayingAtAHalf", true, 98.5f, "[Play: host BPM 98.50]" },
    // 98.765 is held as the float 98.7649994.
    TransportCase { "PlayingAtAFloatsTempo", true, 98.765f, "[Play: host BPM 98.76]" }),
    CaseName());

TEST_F (PanelTimer, LampsLightAboveTheirDepthThreshold)
{
    const char* depths[] = { "lfoend", "lfoquantize", "lfomix", "lfovolume", "lfoshift" };
    processor->lfoDisplayValue = 0.5f;   // lamp level (0.5 + 1) / 2

    for (int k = 0; k < 5; ++k)
    {
        setParameter (depths[k], 0.001f);
        tick();
        EXPECT_EQ (lamp (k), 0.0f) << depths[k] << " at exactly 0.001 leaves its lamp dark";

        setParameter (depths[k], 0.0011f);
        tick();
        EXPECT_FLOAT_EQ (lamp (k), 0.75f) << depths[k];

        for (int other = 0; other < 5; ++other)
        {
            if (other != k)
            {
                EXPECT_EQ (lamp (other), 0.0f) << depths[other] << " stays dark while " << depths[k] << " is lit";
            }
        }

        setParameter (depths[k], 0.0f);
    }
}

TEST_F (PanelTimer, LampsFollowTheDisplayLfoAcrossItsRange)
{
    setParameter ("lfomix", 0.5f);

    for (const auto& [lfo, level] : { std::pair<float, float> { -1.0f, 0.0f }, { 0.0f, 0.5f }, { 1.0f, 1.0f } })
    {
        processor->lfoDisplayValue = lfo;
        tick();
        EXPECT_FLOAT_EQ (lamp (2), level) << "display LFO " << lfo;
    }
}

TEST_F (PanelTimer, TheMeterTakesTheOutputLevel)
{
    processor->outputLevel = 0.5f;
    tick();
    EXPECT_FLOAT_EQ (panel().getMeterLamp().getLevel(), 0.5f);
}

//==============================================================================
// The waveform view takes a setting only when it moved by the setting's threshold.

TEST_F (PanelTimer, WaveViewTakesWidthAgainstItsStoredValue)
{
    auto& view = panel().getWaveView();

    struct Step
    {
        float width;
        bool marks;
    };

    // After a mark at 0.5 the view holds 0.49: 0.52 differs by 0.03, 0.51 by 0.02 less a float
    // step, 0.47 by just above 0.02, and an unchanged 0.5 by 0.01.
    // At 1.0, |0.98 - 1.0| is just below 0.02: no mark on every tick.
    for (const auto& step : { Step { 0.5f, true }, Step { 0.5f, false }, Step { 0.52f, true }, Step { 0.9f, true },
                              Step { 0.5f, true }, Step { 0.51f, false }, Step { 0.47f, true }, Step { 1.0f, true },
                              Step { 1.0f, false } })
    {
        setParameter ("hr1", step.width);
        const auto before = view.width;
        view.needsRedraw = false;
        tick();

        EXPECT_EQ (view.needsRedraw, step.marks) << "width " << step.width << " after " << before;
        EXPECT_FLOAT_EQ (view.width, step.marks ? 0.98f * step.width : before) << "width " << step.width;
    }
}

TEST_F (PanelTimer, WaveViewFollowsTheNewTreeAfterAStateLoad)
{
    auto& view = panel().getWaveView();
    setParameter ("hr1", 0.9f);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    setParameter ("hr1", 0.2f);
    tick();
    ASSERT_FLOAT_EQ (view.width, 0.98f * 0.2f);

    // The load replaces the whole parameter tree; the view reads the new one.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    tick();
    EXPECT_FLOAT_EQ (view.width, 0.98f * 0.9f);

    setParameter ("hr1", 0.5f);
    tick();
    EXPECT_FLOAT_EQ (view.width, 0.98f * 0.5f);
}

TEST_F (PanelTimer, WaveViewFollowsModeNoiseAndMix)
{
    auto& view = panel().getWaveView();

    const auto marks = [&] (const char* id, float value)
    {
        setParameter (id, value);
        view.needsRedraw = false;
        tick();
        return view.needsRedraw;
    };

    EXPECT_FALSE (marks ("hr1", 0.304f)) << "nothing moved since the panel opened";
    EXPECT_TRUE (marks ("md1", 0.0f)) << "off";
    EXPECT_TRUE (marks ("md1", 1.0f)) << "off to ST";
    EXPECT_EQ (view.pitchMode, 1.0f);
    EXPECT_TRUE (marks ("ss1", 1.0f)) << "noise on, its level unchanged";
    EXPECT_TRUE (view.noiseOn);
    EXPECT_FALSE (marks ("sv1", 0.005f)) << "noise level moved by less than 0.01";
    EXPECT_TRUE (marks ("sv1", 0.02f));
    EXPECT_FALSE (marks ("pl1", 0.009f));
    EXPECT_TRUE (marks ("pl1", 0.011f));
    EXPECT_FALSE (marks ("qt1", 0.5005f)) << "pitch moved by less than 0.001";
    EXPECT_TRUE (marks ("qt1", 0.502f));

    // Beating spans only 0.01: a hundredth of that moves the view, less does not.
    EXPECT_TRUE (marks ("oscfix", 0.004f));
    EXPECT_FLOAT_EQ (view.beating, 0.004f);
    EXPECT_FALSE (marks ("oscfix", 0.00405f));
}
