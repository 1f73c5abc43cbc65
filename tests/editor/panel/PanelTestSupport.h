#pragma once

#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>

namespace juce
{
// The message loop's own dispatch step (juce_events), which runDispatchLoopUntil wraps.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace nemora::test
{
/** The program-wide look-and-feel as the panel sets it up: an OrlithLookAndFeel_V2 with the
    chosen scheme made the default, so that components without a look-and-feel of their own
    take its colours and the default sans-serif font resolves to the panel's typeface. */
class PanelLookAndFeel
{
public:
    explicit PanelLookAndFeel (bool dark = true)
    {
        setDark (dark);
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
    }

    ~PanelLookAndFeel()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    void setDark (bool dark)
    {
        look.loadColourScheme (dark ? quenlor::darkColourScheme() : quenlor::lightColourScheme());
    }

    quenlor::OrlithLookAndFeel_V2 look;

    JUCE_DECLARE_NON_COPYABLE (PanelLookAndFeel)
};

/** Paints a component over an opaque canvas of one colour, so that its translucent colours
    can be compared as composited values. */
inline juce::Image paintOver (juce::Component& component, juce::Colour canvas)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (canvas);
    component.paintEntireComponent (g, true);
    return image;
}

/** A translucent colour laid over an opaque one: each channel moves from the canvas towards
    the colour by the colour's alpha. */
inline juce::Colour composite (juce::uint32 over, juce::Colour canvas)
{
    const auto c = juce::Colour (over);
    const auto a = c.getAlpha() / 255.0;
    auto mix = [a] (int top, int below) { return (juce::uint8) juce::roundToInt (below + (top - below) * a); };
    return juce::Colour (mix (c.getRed(), canvas.getRed()), mix (c.getGreen(), canvas.getGreen()),
                         mix (c.getBlue(), canvas.getBlue()), (juce::uint8) 255);
}

/** Runs the message loop on this thread (the message thread) until `done` holds or
    `timeoutMs` have passed; returns the time taken. The framework's timers, the component
    animator's fades among them, run only from the loop.

    The shared-code library compiles JUCE with modal loops off, so it holds no
    MessageManager::runDispatchLoopUntil; this is that loop, over the same dispatch function. */
inline double runMessageLoopUntil (const std::function<bool()>& done, double timeoutMs)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    while (juce::Time::getMillisecondCounterHiRes() - start < timeoutMs)
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

        if (done())
            break;
    }

    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** The limit of a wait for something that must happen: a guard against a test that would hang,
    never a measure of speed. */
constexpr double patienceMs = 60000.0;

inline void runMessageLoopFor (double ms) { runMessageLoopUntil ([] { return false; }, ms); }

/** Dispatches what the message loop holds until it holds nothing more: every message posted
    before the call (and what those post in turn) has been handled when it returns. */
inline void dispatchPostedMessages()
{
    for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

/** Ends every fade of the desktop's one animator at once and lets the animator stop its
    clock. Cancelling alone is not enough: the animator's timer runs on until its next tick,
    which only the message loop brings, and a fade started before that tick (in this test or
    the next one in this process) would count all the time since the last tick as elapsed and
    end at once. A zero-length animation of a component of no consequence is ended by the
    next tick, and the tick that ends the last animation is the one that stops the clock. */
inline void finishAnimations()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAllAnimations (true);

    juce::Component marker;
    animator.animateComponent (&marker, {}, 1.0f, 0, false, 1.0, 1.0);
    runMessageLoopUntil ([&animator] { return ! animator.isAnimating(); }, patienceMs);
}

/** The clock (the framework's millisecond counter) just before and just after something. */
struct ClockSpan
{
    juce::uint32 before = 0, after = 0;
};

/** Runs `action` and notes the clock around it. */
template <typename Action>
ClockSpan timed (Action&& action)
{
    ClockSpan span;
    span.before = juce::Time::getMillisecondCounter();
    action();
    span.after = juce::Time::getMillisecondCounter();
    return span;
}

/** Sleeps (the message loop stays still) until the clock is more than `ms` past `since`. */
inline void sleepPast (ClockSpan since, juce::uint32 ms)
{
    while (juce::Time::getMillisecondCounter() - since.after <= ms)
        juce::Thread::sleep (5);
}

/** One tick of the desktop animator, taken by hand: without a message loop its own timer
    never runs, so a fade moves only here, and the clock around each tick is known. The
    animator counts a fade's time from the clock at its start to the clock at the tick. */
inline ClockSpan stepAnimator()
{
    auto& timer = (juce::Timer&) juce::Desktop::getInstance().getAnimator();   // a private base
    return timed ([&timer] { timer.timerCallback(); });
}

/** A fade from alpha 0 to 1 over `lengthMs` that started within `started` and was last stepped
    within `step`: its alpha lies between the shares of the length that had surely passed and
    that may have passed (a component keeps its alpha in 8 bits). */
inline ::testing::AssertionResult alphaOfLinearFade (float alpha, ClockSpan started, ClockSpan step, double lengthMs)
{
    const auto share = [lengthMs] (juce::uint32 from, juce::uint32 to)
    {
        return std::min (1.0, (double) (juce::int32) (to - from) / lengthMs);
    };

    const double least = share (started.after, step.before), most = share (started.before, step.after);
    const double slack = 0.5 / 255.0 + 1.0e-6;

    if (alpha >= least - slack && alpha <= most + slack)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "alpha " << alpha << " outside [" << least << ", " << most << "] of the fade, "
                                         << step.before - started.after << " to " << step.after - started.before << " ms after it began";
}

/** Steps the animator every 50 ms until it has no fade of `component` left, checking each step
    against a linear fade over `lengthMs` that started within `started`. */
inline void stepUntilTheFadeEnds (juce::Component& component, ClockSpan started, double lengthMs)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    while (animator.isAnimating (&component))
    {
        juce::Thread::sleep (50);
        const auto step = stepAnimator();
        EXPECT_TRUE (alphaOfLinearFade (component.getAlpha(), started, step, lengthMs));
    }
}
} // namespace nemora::test
