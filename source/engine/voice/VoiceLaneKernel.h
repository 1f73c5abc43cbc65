#pragma once

// The steady sample of a voice, written once for a small vector of lanes (two doubles per SSE2
// register, four per AVX2 register) and included by one file per instruction set. Each lane
// does the operations of the voice's own path in the same order and precision: the oscillator
// (VoiceOscillator::renderSmoothedSteps without noise), then the amplitude and the DC blocker
// (SynthVoiceMPE::renderSteadySample with the saturator off). Everything here has internal
// linkage, so the AVX2 file's copies never stand in for another file's.
//
// The denormal flushes on the oscillator's chains are left out, as the voice's speculative
// pass leaves out the sines' flush: a lane whose state met a value the flush would have
// changed is rolled back, and its sample is redone on the voice's own path. The DC blocker's
// flush is applied exactly, with a mask.

#include "engine/dsp/ExactTangent.h"
#include "engine/voice/VoiceLaneGroup.h"

#include <cmath>
#include <immintrin.h>

namespace
{
constexpr double laneDenormalBound = 1.1754943508222875e-29;   // as flushDenormal (double)
constexpr float laneDenormalBoundFloat = 1.17549435e-29f;      // as flushDenormal (float)

template <typename V>
struct LaneOps
{
    using D = typename V::D;
    using F = typename V::F;

    static D selectD (D mask, D a, D b) noexcept { return V::orD (V::andD (mask, a), V::andNotD (mask, b)); }
    static F selectF (F mask, F a, F b) noexcept { return V::orF (V::andF (mask, a), V::andNotF (mask, b)); }

    /** All ones where |x| is at or below the bound (zeros included, NaN not): where the
        flush would change x. */
    static D tinyD (D x) noexcept { return V::cmpLeD (V::andD (x, V::absMaskD()), V::setD (laneDenormalBound)); }
    static F tinyF (F x) noexcept { return V::cmpLeF (V::andF (x, V::absMaskF()), V::setF (laneDenormalBoundFloat)); }
};

/** The oscillator's output sample in every lane of group `g`, from the group's state and
    settings, with lanes that met the denormal floor redone on their voice's own path. With
    `plainGate` (steady runs, whose voices join only with a plain gate: see
    VoiceOscillator::gateIsPlain) the gate is the plain comparison with the threshold or the
    square's length, which then gives what the full rules of VoiceOscillator::GateState give,
    and leaves the gate's state as those rules would. */
template <typename V, bool thresholdGate, int steps, bool plainGate>
inline typename V::F stepLaneOscillators (VoiceLaneGroup& g) noexcept
{
    using D = typename V::D;
    using F = typename V::F;
    using Ops = LaneOps<V>;
    constexpr int width = V::width;

    D cosA = V::loadD (g.cosA), sinA = V::loadD (g.sinA), cosB = V::loadD (g.cosB), sinB = V::loadD (g.sinB);
    const D incrementA = V::loadD (g.incrementA), incrementB = V::loadD (g.incrementB);
    D state1 = V::loadD (g.state1), state2 = V::loadD (g.state2);
    const D gain1 = V::loadD (g.gain1), feedback1 = V::loadD (g.feedback1);
    const D gain2 = V::loadD (g.gain2), feedback2 = V::loadD (g.feedback2);

    F held = V::loadF (g.held), counter = V::loadF (g.counter);
    const F heldGain = V::loadF (g.heldGain), gateGain = V::loadF (g.gateGain);
    const F one = V::setF (1.0f), minusOne = V::setF (-1.0f), zero = V::setF (0.0f);
    const F allOnes = V::cmpEqF (zero, zero);
    const F threshold = V::loadF (g.threshold), squareLength = V::loadF (g.squareLength);

    // The gate's state as masks; `open` is whether the gate's own signal passed at the last
    // step (the threshold gate's sine, the square).
    F level = V::loadF (g.gateLevel), reopened = V::cmpGtF (V::loadF (g.gateReopened), zero);
    F open = V::andNotF (V::cmpGtF (V::loadF (g.gateClosed), zero), allOnes);
    F previousGateSine = V::toF (sinA);

    D tinyDoubles = V::setD (0.0);
    F tinyFloats = V::setF (0.0f);
    F result = zero;

    for (int step = 0; step < steps; ++step)
    {
        // The coupled-form sines, unflushed: remember where the flush would have acted.
        tinyDoubles = V::orD (tinyDoubles, V::orD (V::orD (Ops::tinyD (cosA), Ops::tinyD (sinA)),
                                                   V::orD (Ops::tinyD (cosB), Ops::tinyD (sinB))));
        cosA = V::subD (cosA, V::mulD (incrementA, sinA));
        sinA = V::addD (sinA, V::mulD (incrementA, cosA));
        cosB = V::subD (cosB, V::mulD (incrementB, sinB));
        sinB = V::addD (sinB, V::mulD (incrementB, cosB));

        const F gateSine = V::toF (sinA);
        const F carrier = V::toF (sinB);
        F gate, passes;

        if constexpr (thresholdGate)
        {
            if constexpr (plainGate)
            {
                passes = V::cmpGtF (gateSine, threshold);
            }
            else
            {
                // A closed gate opens again at the level it closed at; one that so opened
                // below a threshold risen meanwhile closes again only once its sine falls.
                level = Ops::selectF (open, threshold, level);
                passes = V::orF (V::cmpGtF (gateSine, level), V::andF (reopened, V::cmpGtF (gateSine, previousGateSine)));
                const F belowThreshold = V::andNotF (V::cmpEqF (level, threshold), allOnes);
                reopened = V::andF (passes, Ops::selectF (open, reopened, belowThreshold));
                previousGateSine = gateSine;
            }

            gate = Ops::selectF (passes, one, minusOne);
            open = passes;
        }
        else
        {
            // A closed square opens again only at the start of its next period.
            const F period = V::loadF (g.period);
            const F wraps = V::cmpGeF (counter, period);
            const F c = Ops::selectF (wraps, V::subF (counter, period), counter);

            if constexpr (! plainGate)
                level = Ops::selectF (V::orF (wraps, open), squareLength, level);

            open = V::cmpLtF (c, plainGate ? squareLength : level);
            const F square = Ops::selectF (open, one, minusOne);
            counter = V::addF (c, one);
            gate = V::addF (V::mulF (gateSine, V::loadF (g.sineGateGain)), V::mulF (square, V::loadF (g.squareGateGain)));
            passes = V::cmpGtF (gate, zero);
        }

        // The held carrier follows while the gate passes.
        held = Ops::selectF (passes, carrier, held);
        tinyFloats = V::orF (tinyFloats, Ops::tinyF (held));
        const F wave = V::addF (V::mulF (heldGain, held), V::mulF (gateGain, gate));

        // Without noise: gain 1, offset 0, in single precision as the voice computes them.
        const F x = V::addF (V::mulF (wave, one), zero);
        state1 = V::addD (V::mulD (V::toD (x), gain1), V::mulD (state1, feedback1));
        tinyDoubles = V::orD (tinyDoubles, Ops::tinyD (state1));
        state2 = V::addD (V::mulD (V::toD (V::toF (state1)), gain2), V::mulD (state2, feedback2));
        tinyDoubles = V::orD (tinyDoubles, Ops::tinyD (state2));

        if (step == 0)
            result = V::toF (state2);
    }

    const int redoMask = (V::maskD (tinyDoubles) | V::maskF (tinyFloats)) & g.liveLanes;

    OscillatorLaneState before[width];

    for (int lane = 0; lane < width; ++lane)
        if ((redoMask >> lane) & 1)
            before[lane] = laneStateOf (g, lane);

    V::storeD (g.cosA, cosA);
    V::storeD (g.sinA, sinA);
    V::storeD (g.cosB, cosB);
    V::storeD (g.sinB, sinB);
    V::storeD (g.state1, state1);
    V::storeD (g.state2, state2);
    V::storeF (g.held, held);
    V::storeF (g.counter, counter);
    // A plain gate's level is the threshold or the square's length throughout, and it does
    // not reopen below the threshold.
    V::storeF (g.gateLevel, plainGate ? (thresholdGate ? threshold : squareLength) : level);
    V::storeF (g.gateClosed, V::andNotF (open, one));

    if constexpr (! plainGate)
        V::storeF (g.gateReopened, V::andF (reopened, one));

    if (redoMask != 0)
    {
        alignas (16) float results[VoiceLaneGroup::maxLanes] {};
        V::storeF (results, result);

        for (int lane = 0; lane < width; ++lane)
        {
            if (((redoMask >> lane) & 1) == 0)
                continue;

            auto& s = before[lane];
            results[lane] = g.redo (g.voices[lane], s);
            setLaneState (g, lane, s);
            ++g.redoneSamples;
        }

        result = V::loadF (results);
    }

    return result;
}

/** One steady sample of group `g` at run position `i`. */
template <typename V, bool thresholdGate, int steps>
inline void stepSteadyLanes (VoiceLaneGroup& g, int i) noexcept
{
    using F = typename V::F;
    using Ops = LaneOps<V>;
    constexpr int width = V::width;

    const F result = stepLaneOscillators<V, thresholdGate, steps, true> (g);

    // x = (velocity gain * gain) * (s * e), times the filter gain compensation; then the DC
    // blocker with its flush.
    const F e = V::loadF (g.envelope + i * width);
    const F amplitude = V::loadF (g.amplitude + i * width);
    const F x = V::mulF (V::mulF (amplitude, V::mulF (result, e)), V::loadF (g.filterGainComp));
    const F previous = V::loadF (g.dcPrevious);
    F y = V::addF (V::mulF (V::loadF (g.dcCoefficient), V::loadF (g.dcState)), V::subF (x, previous));
    y = V::andNotF (Ops::tinyF (y), y);
    V::storeF (g.dcPrevious, x);
    V::storeF (g.dcState, y);

    alignas (16) float out[VoiceLaneGroup::maxLanes] {};
    V::storeF (out, y);

    for (int lane = 0; lane < g.usedLanes; ++lane)
        g.rows[lane][i] = out[lane];
}

/** The tangents the group's voices asked for, each the float std::tan rounded to float gives:
    tryFastTangentAsFloat's operations lane by lane (only its constants are taken from it, so
    that no inline function is compiled here), and std::tan where it cannot decide. */
template <typename V>
inline void laneTangents (VoiceLaneGroup& g) noexcept
{
    using D = typename V::D;
    using F = typename V::F;
    using Ops = LaneOps<V>;
    namespace t = exact_tangent;
    constexpr int width = V::width;

    for (int base = 0; base < 2 * g.lanes; base += width)
    {
        const int wanted = (g.tangentsWanted >> base) & ((1 << width) - 1);

        if (wanted == 0)
            continue;

        const D x = V::loadD (g.tangentArgument + base);
        const D inRange = V::andD (V::cmpGeD (x, V::setD (t::smallest)), V::cmpLeD (x, V::setD (t::pio2Hi)));
        const D far = V::cmpGtD (x, V::setD (t::pio4));
        const D y = Ops::selectD (far, V::addD (V::subD (V::setD (t::pio2Hi), x), V::setD (t::pio2Lo)), x);
        const D z = V::mulD (y, y);
        const D z2 = V::mulD (z, z);
        const D yp = V::addD (V::addD (V::mulD (y, V::setD (t::p0)), V::mulD (V::mulD (y, V::setD (t::p1)), z)),
                              V::mulD (V::mulD (y, V::setD (t::p2)), z2));
        const D q = V::addD (V::addD (V::setD (1.0), V::mulD (V::setD (t::q1), z)), V::mulD (V::setD (t::q2), z2));
        const D tangent = V::divD (Ops::selectD (far, q, yp), Ops::selectD (far, yp, q));

        const F below = V::toF (V::mulD (tangent, V::setD (1.0 - t::d)));
        const F above = V::toF (V::mulD (tangent, V::setD (1.0 + t::d)));
        const int decided = V::maskD (inRange) & V::maskF (V::cmpEqF (below, above));
        V::storeF (g.tangent + base, V::toF (tangent));

        for (int j = 0; j < width; ++j)
            if (((wanted & ~decided) >> j) & 1)
                g.tangent[base + j] = static_cast<float> (std::tan (g.tangentArgument[base + j]));
    }
}

/** One moving sample of group `g`: the tangents and the oscillator, their results left in the
    group. */
template <typename V, bool thresholdGate, int steps>
inline void stepMovingLanes (VoiceLaneGroup& g) noexcept
{
    if (g.tangentsWanted != 0)
        laneTangents<V> (g);

    V::storeF (g.oscillatorOut, stepLaneOscillators<V, thresholdGate, steps, false> (g));
}

/** Calls Step<V, gate, steps>::run (g, args...) for the group's kind. */
template <typename V, template <typename, bool, int> class Step, typename... Args>
inline void forGroupKind (VoiceLaneGroup& g, Args... args) noexcept
{
    if (g.thresholdGate)
    {
        if (g.steps == 4)
            Step<V, true, 4>::run (g, args...);
        else
            Step<V, true, 1>::run (g, args...);
    }
    else
    {
        if (g.steps == 4)
            Step<V, false, 4>::run (g, args...);
        else
            Step<V, false, 1>::run (g, args...);
    }
}

template <typename V, bool thresholdGate, int steps>
struct SteadyStep
{
    static void run (VoiceLaneGroup& g, int i) noexcept { stepSteadyLanes<V, thresholdGate, steps> (g, i); }
};

template <typename V, bool thresholdGate, int steps>
struct MovingStep
{
    static void run (VoiceLaneGroup& g) noexcept { stepMovingLanes<V, thresholdGate, steps> (g); }
};

template <typename V>
void runSteadyLanes (VoiceLaneGroup* groups, int numGroups, int count) noexcept
{
    // Sample by sample across the groups: each group's chains wait on their own last step,
    // and the groups in between fill that time.
    for (int i = 0; i < count; ++i)
        for (int n = 0; n < numGroups; ++n)
            forGroupKind<V, SteadyStep> (groups[n], i);
}

template <typename V>
void runMovingLanes (VoiceLaneGroup* groups, int numGroups) noexcept
{
    // One sample of every group; the voices have set each lane's pitch, gate and mix for it.
    for (int n = 0; n < numGroups; ++n)
        forGroupKind<V, MovingStep> (groups[n]);
}
} // namespace
