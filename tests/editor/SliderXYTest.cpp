// The XY pad on two parameters of a real processor: mouse, keys, gestures and following.

#include "common/CaseName.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "RepaintCounter.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/widgets/SliderXY.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace quenlor;
using namespace nemora::test;

namespace
{
/** What the host hears from the processor, in order. */
struct HostLog : public juce::AudioProcessorListener
{
    // One notification as the host receives it; begin and end events carry no value, so their
    // normalised field is always 0.
    struct Event
    {
        enum Kind { begin, value, end } kind;
        int index;
        float normalised;
    };

    // Grows for the whole test unless cleared; setParameters and several tests clear it so later
    // counts start from zero.
    std::vector<Event> events;

    // Every index is recorded, so count and valuesAreInsideGestures each filter by the index they
    // are asked about.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override { events.push_back ({ Event::value, index, v }); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ Event::begin, index, 0.0f }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ Event::end, index, 0.0f }); }
    // Other processor changes are not part of what these tests check, so they are dropped.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Counts events of one kind for one parameter index, e.g. two ticks while held give two value
    // events for the X parameter.
    int count (Event::Kind kind, int index) const
    {
        return (int) std::count_if (events.begin(), events.end(), [=] (const Event& e) { return e.kind == kind && e.index == index; });
    }

    /** True when every value of `index` lies between a begin and an end of that index. */
    bool valuesAreInsideGestures (int index) const
    {
        // open tracks whether a begin for this index has been seen without its end; a second begin
        // just keeps it open, so nesting is not counted.
        bool open = false;

        for (auto& e : events)
        {
            if (e.index != index)
                continue;
            if (e.kind == Event::begin)  open = true;
            if (e.kind == Event::end)    open = false;
            // A value with no open gesture fails at once, whatever follows.
            if (e.kind == Event::value && ! open)
                return false;
        }

        // A gesture still open at the end also fails, so a press that began but never ended is
        // caught; an index with no events passes.
        return ! open;
    }
};

// Matches the 161-pixel square that setupPad gives the pad, as the first test checks.
constexpr float padSize = 161.0f;
// The handle's side, a tenth of the pad: its centre travels only padSize - handle = 144.9 pixels,
// from 8.05 in from one edge, so a press at 80 gives (80 - 8.05) / 144.9 ≈ 0.4966.
constexpr float handle = 16.1f;
constexpr float travel = padSize - handle;

/** The pad as the panel places it, in a window, on Width (X) and Mod Mix (Y). */
class PadFixture : public ::testing::Test
{
protected:
    // Declared before the two references so it exists when they look up their parameters; members
    // are destroyed in reverse, so the pad leaves the window before the window goes.
    RarorAvezaAudioProcessor processor;
    juce::RangedAudioParameter& width = *processor.parameters.getParameter ("hr1");
    juce::RangedAudioParameter& modMix = *processor.parameters.getParameter ("pl1");
    HeadlessWindow window { 800, 200 };
    SliderXY pad;
    // The log is the first member destroyed, so TearDown must take it off the processor before
    // then.
    HostLog log;

    void SetUp() override
    {
        // Sizes and places the pad before it joins the window, giving the bounds and handle size
        // the first test checks.
        pad.setupPad();
        window.addAndMakeVisible (pad);
        pad.xParameter = &width;
        pad.yParameter = &modMix;
        // Registered last, so only what happens after SetUp reaches the log.
        processor.addListener (&log);
    }

    void TearDown() override { processor.removeListener (&log); }

    /** A point of the pad in the window's coordinates. */
    juce::Point<float> at (float x, float y) const { return { 600.0f + x, 23.0f + y }; }

    // The host path itself sends value events; clearing the log afterwards lets the caller's
    // counts start from zero.
    void setParameters (float x, float y)
    {
        width.setValueNotifyingHost (x);
        modMix.setValueNotifyingHost (y);
        log.events.clear();
    }
};

TEST_F (PadFixture, SetupPlacesThePadAndSizesTheHandle)
{
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (600, 23, 161, 161));
    EXPECT_FLOAT_EQ (pad.getHandleSize(), handle);
    EXPECT_TRUE (pad.isOpaque());
    EXPECT_TRUE (pad.isAlwaysOnTop());
}

TEST_F (PadFixture, APressWritesAtTheNextTickInsideAGesture)
{
    // The press lands 80 pixels in on both axes; Y counts from the bottom, so the same offset
    // gives 1 - 0.4966 = 0.5034 for Mod Mix.
    window.pressMouse (at (80.0f, 80.0f));

    EXPECT_TRUE (pad.isHeld());
    EXPECT_NEAR (pad.getNormX(), (80.0f - 8.05f) / travel, 1.0e-5f);
    EXPECT_NEAR (pad.getNormY(), 1.0f - (80.0f - 8.05f) / travel, 1.0e-5f);
    EXPECT_EQ (log.count (HostLog::Event::value, param::hr1), 0);   // not at the press
    EXPECT_EQ (log.count (HostLog::Event::begin, param::hr1), 1);
    EXPECT_EQ (log.count (HostLog::Event::begin, param::pl1), 1);

    // The first tick carries the held point to both parameters.
    pad.timerCallback();
    EXPECT_NEAR (width.getValue(), 0.4966f, 1.0e-4f);
    EXPECT_NEAR (modMix.getValue(), 0.5034f, 1.0e-4f);

    // Held without moving: written again at every tick.
    pad.timerCallback();
    EXPECT_EQ (log.count (HostLog::Event::value, param::hr1), 2);

    // Dragged to (120, 40): after the next tick Width becomes 111.95 / 144.9 ≈ 0.7726 and Mod Mix
    // 1 - 31.95 / 144.9 ≈ 0.7795.
    window.dragMouse (at (120.0f, 40.0f));
    pad.timerCallback();
    EXPECT_NEAR (width.getValue(), (120.0f - 8.05f) / travel, 1.0e-4f);
    EXPECT_NEAR (modMix.getValue(), 1.0f - (40.0f - 8.05f) / travel, 1.0e-4f);

    // Release ends one gesture per parameter, and every value written lies inside them.
    window.releaseMouse (at (120.0f, 40.0f));
    EXPECT_FALSE (pad.isHeld());
    EXPECT_EQ (log.count (HostLog::Event::end, param::hr1), 1);
    EXPECT_EQ (log.count (HostLog::Event::end, param::pl1), 1);
    EXPECT_TRUE (log.valuesAreInsideGestures (param::hr1));
    EXPECT_TRUE (log.valuesAreInsideGestures (param::pl1));
}

TEST_F (PadFixture, TheReleasePointReachesTheParametersWithoutWaitingForATick)
{
    window.pressMouse (at (80.0f, 80.0f));
    // No tick follows this drag, so only the release can deliver its point: Width (150 - 8.05) /
    // 144.9 ≈ 0.9796.
    window.dragMouse (at (150.0f, 5.0f));
    window.releaseMouse (at (150.0f, 5.0f));

    EXPECT_NEAR (width.getValue(), (150.0f - 8.05f) / travel, 1.0e-4f);
    EXPECT_FLOAT_EQ (modMix.getValue(), 1.0f);   // 1 - (5 - 8.05) / 144.9, limited
    EXPECT_TRUE (log.valuesAreInsideGestures (param::hr1));

    // Free again: the next tick follows the parameters and writes nothing.
    log.events.clear();
    pad.timerCallback();
    EXPECT_TRUE (log.events.empty());
}

TEST_F (PadFixture, AutomationIsOverriddenWhileHeld)
{
    window.pressMouse (at (80.0f, 80.0f));
    // Automation lands mid-gesture; the tick writes the held point back over it, returning Width
    // to 0.4966.
    width.setValueNotifyingHost (0.9f);

    pad.timerCallback();
    EXPECT_NEAR (width.getValue(), 0.4966f, 1.0e-4f);

    // Released so both open gestures end before the fixture is torn down.
    window.releaseMouse (at (80.0f, 80.0f));
}

TEST_F (PadFixture, APressInTheCornerLimitsTheValues)
{
    // The handle's centre cannot reach the corner, so it stops with its top-left corner there, X
    // at its lowest and Y at its highest.
    window.pressMouse (at (0.0f, 0.0f));

    EXPECT_EQ (pad.getHandleBounds(), juce::Rectangle<float> (0.0f, 0.0f, handle, handle));
    EXPECT_FLOAT_EQ (pad.getNormX(), 0.0f);
    EXPECT_FLOAT_EQ (pad.getNormY(), 1.0f);

    window.releaseMouse (at (0.0f, 0.0f));
}

TEST_F (PadFixture, FollowsTheParametersWhenNotHeld)
{
    // (0.25, 0.75) puts the handle centre at 144.9 × 0.25 + 8.05 ≈ 44.28 on both axes: a quarter
    // in from the left and, since Y rises upward, a quarter down from the top.
    setParameters (0.25f, 0.75f);
    pad.timerCallback();

    EXPECT_FLOAT_EQ (pad.getNormX(), 0.25f);
    EXPECT_FLOAT_EQ (pad.getNormY(), 0.25f);
    const auto centre = pad.getHandleBounds().getCentre();
    EXPECT_NEAR (centre.x, travel * 0.25f + handle / 2.0f, 1.0e-4f);
    EXPECT_NEAR (centre.y, travel * 0.25f + handle / 2.0f, 1.0e-4f);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (PadFixture, ANewXTargetMovesTheHandleAtTheNextFreeTick)
{
    setParameters (0.25f, 0.5f);
    pad.timerCallback();

    // Rebinding X needs no other call: the next free tick reads the new parameter and puts the
    // centre at 72.45 + 8.05 = 80.5.
    auto& pitch = *processor.parameters.getParameter ("qt1");   // default 0.5
    pad.xParameter = &pitch;
    pad.timerCallback();

    EXPECT_NEAR (pad.getHandleBounds().getCentreX(), travel * 0.5f + handle / 2.0f, 1.0e-4f);
}

TEST_F (PadFixture, AFreeTickRepaintsOnlyWhenTheHandleMoves)
{
    setParameters (0.25f, 0.75f);
    pad.timerCallback();
    // Counting starts after the pad has already followed to these values, so only the later ticks
    // are measured.
    auto& counter = countRepaints (pad);

    for (int i = 0; i < 25; ++i)   // a second of ticks
        pad.timerCallback();

    EXPECT_EQ (counter.requests, 0);

    // One changed parameter is enough for the next tick to request a repaint.
    width.setValueNotifyingHost (0.3f);
    pad.timerCallback();
    EXPECT_GT (counter.requests, 0);
}

TEST_F (PadFixture, DoesNotFollowWhileHidden)
{
    setParameters (0.25f, 0.75f);
    // Hidden before any tick, the pad keeps its starting X of 0 instead of following to 0.25.
    pad.setVisible (false);
    pad.timerCallback();

    EXPECT_FLOAT_EQ (pad.getNormX(), 0.0f);
}

struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    // What keyPressed must return; a key that is not used must also leave both parameters and the
    // log untouched.
    bool used;
    float dx, dy;   // expected change of the normalised X and Y values
};

void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }

// Parameterised over KeyCase while keeping the fixture's window, pad and log.
class PadKeyTest : public PadFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P (PadKeyTest, ArrowKeysWriteBothParametersAsOneGesture)
{
    const auto& c = GetParam();
    // Both parameters start at 0.5 and the tick moves the handle there, so each key's step is
    // measured from the middle.
    setParameters (0.5f, 0.5f);
    pad.timerCallback();

    EXPECT_EQ (pad.keyPressed (c.key), c.used);
    EXPECT_NEAR (width.getValue(), 0.5f + c.dx, 1.0e-4f);
    EXPECT_NEAR (modMix.getValue(), 0.5f + c.dy, 1.0e-4f);

    if (c.used)
    {
        // A used key sends exactly one value per parameter, each inside its own begin and end,
        // even when only one axis moves.
        EXPECT_EQ (log.count (HostLog::Event::value, param::hr1), 1);
        EXPECT_EQ (log.count (HostLog::Event::value, param::pl1), 1);
        EXPECT_TRUE (log.valuesAreInsideGestures (param::hr1));
        EXPECT_TRUE (log.valuesAreInsideGestures (param::pl1));
    }
    else
    {
        EXPECT_TRUE (log.events.empty());
    }

    // The pad shows what it wrote: the next tick leaves the handle where the key put it.
    const auto handleAfterKey = pad.getHandleBounds();
    // Had the written values not matched the handle, this tick's following would move it.
    pad.timerCallback();
    EXPECT_NEAR (pad.getHandleBounds().getX(), handleAfterKey.getX(), 1.0e-3f);
    EXPECT_NEAR (pad.getHandleBounds().getY(), handleAfterKey.getY(), 1.0e-3f);
}

// Horizontal steps are a twenty-fourth of the range and vertical ones a fifth; Up raises Mod Mix
// because Y counts upward, and Shift with an arrow is refused like any other key.
INSTANTIATE_TEST_SUITE_P (Pad, PadKeyTest,
    ::testing::Values (KeyCase { "Right", juce::KeyPress (juce::KeyPress::rightKey), true, 1.0f / 24.0f, 0.0f },
                       KeyCase { "Left", juce::KeyPress (juce::KeyPress::leftKey), true, -1.0f / 24.0f, 0.0f },
                       KeyCase { "Up", juce::KeyPress (juce::KeyPress::upKey), true, 0.0f, 0.2f },
                       KeyCase { "Down", juce::KeyPress (juce::KeyPress::downKey), true, 0.0f, -0.2f },
                       KeyCase { "ShiftRightDoesNothing",
                                 juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0), false, 0.0f, 0.0f },
                       KeyCase { "OtherKeyDoesNothing", juce::KeyPress ('a'), false, 0.0f, 0.0f }),
    CaseName());

TEST_F (PadFixture, ArrowStepsAreATwentyFourthAcrossAndAFifthUp)
{
    setParameters (0.5f, 0.5f);
    pad.timerCallback();
    // The centre before the keys, at 80.5 on both axes.
    const auto before = pad.getHandleBounds().getCentre();

    pad.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_NEAR (pad.getHandleBounds().getCentreX() - before.x, travel / 24.0f, 1.0e-3f);   // about 6.04

    pad.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_NEAR (before.y - pad.getHandleBounds().getCentreY(), travel * 0.2f, 1.0e-3f);    // 28.98
}

TEST_F (PadFixture, PulsesWhileHeld)
{
    window.pressMouse (at (80.0f, 80.0f));
    // The press starts the pulse at 0.01, and the first tick raises it to 0.016, a factor of 1.6.
    EXPECT_FLOAT_EQ (pad.getPulse(), 0.01f);

    pad.timerCallback();
    EXPECT_FLOAT_EQ (pad.getPulse(), 0.016f);

    // ticks counts the tick already taken, and the loop gives up at 20 if the pulse never reaches
    // 1; at the first tick's factor, 0.01 × 1.6^9 ≈ 0.69 and 0.01 × 1.6^10 ≈ 1.10, so the tenth
    // tick is the first at or above 1.
    int ticks = 1;
    while (pad.getPulse() < 1.0f && ticks < 20)
    {
        pad.timerCallback();
        ++ticks;
    }

    EXPECT_EQ (ticks, 10);
    const auto peak = pad.getPulse();
    pad.timerCallback();   // turns to falling
    EXPECT_FLOAT_EQ (pad.getPulse(), peak);
    pad.timerCallback();
    // After one tick held at the peak, the next tick halves it.
    EXPECT_FLOAT_EQ (pad.getPulse(), peak * 0.5f);

    window.releaseMouse (at (80.0f, 80.0f));
    // Release clears the pulse at once, without a tick.
    EXPECT_FLOAT_EQ (pad.getPulse(), 0.0f);
}

//==============================================================================
TEST (SliderXY, WithoutParametersNeitherWritesNorFollowsButStillMoves)
{
    RarorAvezaAudioProcessor processor;
    HostLog log;
    processor.addListener (&log);

    HeadlessWindow window (800, 200);
    SliderXY pad;
    pad.setupPad();
    window.addAndMakeVisible (pad);
    // Only Y is bound; xParameter stays null.
    pad.yParameter = processor.parameters.getParameter ("pl1");   // X stays unbound

    // In the pad's own pixels this is (80, 80), since its top-left sits at (600, 23).
    window.pressMouse ({ 680.0f, 103.0f });
    pad.timerCallback();
    window.releaseMouse ({ 680.0f, 103.0f });
    pad.timerCallback();

    EXPECT_TRUE (pad.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    // Even with Y bound, nothing reached the host from the press, the ticks, the release or the
    // key.
    EXPECT_TRUE (log.events.empty());
    // The handle kept the pressed X centre of 80, and the key moved it left by 144.9 / 24 ≈ 6.04
    // with no parameter to write.
    EXPECT_NEAR (pad.getHandleBounds().getCentreX(), 80.0f - travel / 24.0f, 1.0e-3f);

    processor.removeListener (&log);
}

struct TinyPadCase
{
    const char* name;
    int width, height;
};

void PrintTo (const TinyPadCase& c, std::ostream* os) { *os << c.name; }

class TinyPadTest : public ::testing::TestWithParam<TinyPadCase> {};

// Until setupPad sizes it, the handle is one pixel: a pad of that size or smaller leaves it no
// travel to divide by.
TEST_P (TinyPadTest, AnArrowKeyWritesValuesWithinTheRange)
{
    const auto& c = GetParam();
    RarorAvezaAudioProcessor processor;
    auto& width = *processor.parameters.getParameter ("hr1");
    auto& modMix = *processor.parameters.getParameter ("pl1");

    // No setupPad and no window: the pad has only the test's size and its one-pixel handle.
    SliderXY pad;
    pad.setSize (c.width, c.height);
    pad.xParameter = &width;
    pad.yParameter = &modMix;

    EXPECT_TRUE (pad.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));

    // A NaN from dividing by a zero travel fails both comparisons below, so this catches it as
    // well as values out of range.
    for (auto value : { pad.getNormX(), pad.getNormY(), width.getValue(), modMix.getValue() })
    {
        EXPECT_GE (value, 0.0f);
        EXPECT_LE (value, 1.0f);
    }
}

// Sizes around the one-pixel handle: 0 × 0 and 1 × 1 leave no travel on either axis, 40 × 1 none
// vertically, and 2 × 2 just one pixel.
INSTANTIATE_TEST_SUITE_P (SliderXY, TinyPadTest,
    ::testing::Values (TinyPadCase { "Empty", 0, 0 },
                       TinyPadCase { "OnePixel", 1, 1 },
                       TinyPadCase { "OnePixelHigh", 40, 1 },
                       TinyPadCase { "TwoPixels", 2, 2 }),
    CaseName());

TEST (SliderXY, PaintsTheFieldTheFrameAndTheHandle)
{
    OrlithLookAndFeel_V2 laf;
    SliderXY pad;
    pad.setLookAndFeel (&laf);
    pad.setupPad();
    pad.setHandlePosition (80.5f, 80.5f);

    const auto image = paintComponent (pad);
    const auto track = laf.findColour (juce::Slider::trackColourId);
    // The field is the look's track colour with each channel scaled by the same factor and
    // truncated to a byte.
    const auto field = juce::Colour ((juce::uint8) (track.getRed() * 0.71428573f), (juce::uint8) (track.getGreen() * 0.71428573f),
                                     (juce::uint8) (track.getBlue() * 0.71428573f));

    EXPECT_TRUE (coloursNear (image.getPixelAt (40, 12), field, 1));
    // The top edge, at the middle column, lies on the frame.
    EXPECT_TRUE (coloursNear (image.getPixelAt (80, 0), juce::Colour (SliderXY::frameColour), 1));
    // Colours are compared at full alpha, as the pad paints opaquely.
    EXPECT_TRUE (coloursNear (image.getPixelAt (80, 80), laf.findColour (juce::Slider::thumbColourId).withAlpha (1.0f), 1));
    EXPECT_TRUE (coloursNear (image.getPixelAt (75, 80), laf.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (1.0f), 2));

    pad.setLookAndFeel (nullptr);
}
} // namespace
