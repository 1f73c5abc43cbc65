// The lane kernel on its own: every lane must render what the oscillator's own path renders
// from the same state, and a lane that meets a value the denormal flush would change must be
// rolled back and its sample redone through the voice's callback.

#include "common/CaseName.h"
#include "engine/voice/VoiceLaneGroup.h"
#include "engine/voice/VoiceLaneRenderer.h"
#include "engine/voice/VoiceOscillator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <ostream>

namespace
{
constexpr int numSamples = 600;

struct LaneSound
{
    float frequency;
    bool oversampled;
    int mode;
    float modMix, widthSquared;
};

/** An oscillator past its sweep, a few samples into its note. */
VoiceOscillator makeOscillator (const LaneSound& sound)
{
    VoiceOscillator o;
    o.noiseOn = false;
    o.oversampled = sound.oversampled;
    o.pitchMode = sound.mode;
    o.pitch = 0.4f;
    o.widthSquared = sound.widthSquared;
    o.setOscillatorSampleRate (44100.0f);
    o.modMix = sound.modMix;
    o.resetOscillator();
    o.sweepPosition = 2.0f;
    o.updateOscillatorPitch (sound.frequency);

    for (int i = 0; i < 3; ++i)
        o.nextOscillatorSample();

    return o;
}

void copyIntoLane (VoiceOscillator& o, VoiceLaneGroup& g, int lane)
{
    o.copyIntoLane (g, lane);
    g.filterGainComp[lane] = 1.0f;
    g.dcState[lane] = 0.0f;
    g.dcPrevious[lane] = 0.0f;
    g.dcCoefficient[lane] = 0.99f;
}

/** The redo callback of this test: the lane's own oscillator, with the lane's state put in. */
struct RedoTarget
{
    VoiceOscillator oscillator;
    int calls = 0;
};

float redoOnOscillator (void* target, OscillatorLaneState& s) noexcept
{
    auto& t = *static_cast<RedoTarget*> (target);
    ++t.calls;
    return t.oscillator.redoLaneSample (s);
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

/** Runs `sounds` (one lane each, all of one oversampling and gate kind) through the kernel of
    `width` lanes, lane `tinyLane` starting from a sine state of exactly 0, and compares every
    lane with its oscillator's own path followed by the same amplitude and DC blocker. */
void checkKernel (int width, const std::vector<LaneSound>& sounds, int tinyLane)
{
    VoiceLaneGroup g;
    std::vector<VoiceOscillator> references;
    std::vector<RedoTarget> targets (sounds.size());
    std::vector<std::vector<float>> rows (sounds.size(), std::vector<float> (numSamples));
    std::vector<float> envelope ((size_t) (numSamples * width)), amplitude ((size_t) (numSamples * width));

    for (size_t lane = 0; lane < sounds.size(); ++lane)
    {
        auto o = makeOscillator (sounds[lane]);

        if ((int) lane == tinyLane)
            o.subA.sinState = 0.0;

        references.push_back (o);
        targets[lane].oscillator = o;
        copyIntoLane (o, g, (int) lane);
        g.rows[lane] = rows[lane].data();
        g.voices[lane] = &targets[lane];
    }

    for (int lane = (int) sounds.size(); lane < width; ++lane)
        copyIntoLane (references[0], g, lane);

    for (int i = 0; i < numSamples; ++i)
        for (int lane = 0; lane < width; ++lane)
        {
            envelope[(size_t) (i * width + lane)] = 0.5f + 0.0007f * (float) i;
            amplitude[(size_t) (i * width + lane)] = 0.8f - 0.0003f * (float) lane;
        }

    g.envelope = envelope.data();
    g.amplitude = amplitude.data();
    g.redo = &redoOnOscillator;
    g.lanes = width;
    g.usedLanes = (int) sounds.size();
    g.liveLanes = (1 << g.usedLanes) - 1;
    g.steps = sounds[0].oversampled ? 4 : 1;
    g.thresholdGate = sounds[0].mode == 1;

    if (width == 4)
        runSteadyLanesAvx2 (&g, 1, numSamples);
    else
        runSteadyLanesSse2 (&g, 1, numSamples);

    for (size_t lane = 0; lane < sounds.size(); ++lane)
    {
        auto& o = references[lane];
        float state = 0.0f, previous = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            const float s = o.nextOscillatorSample();
            const float e = envelope[(size_t) (i * width) + lane], a = amplitude[(size_t) (i * width) + lane];
            const float x = (a * (s * e)) * 1.0f;
            float y = 0.99f * state + (x - previous);
            previous = x;
            y = std::abs (y) <= 1.17549435e-29f ? 0.0f : y;
            state = y;

            ASSERT_TRUE (sameBits (rows[lane][(size_t) i], y)) << "lane " << lane << ", sample " << i << ": "
                                                               << rows[lane][(size_t) i] << " against " << y;
        }

        // The lane that starts on a zero sine state is redone at once (other lanes may be
        // redone too, where their held value is exactly zero).
        if ((int) lane == tinyLane)
        {
            EXPECT_GE (targets[lane].calls, 1) << "lane " << lane;
        }
    }
}

struct KernelCase
{
    std::string name;
    bool oversampled;
    int mode;
};

void PrintTo (const KernelCase& c, std::ostream* os) { *os << c.name; }

class VoiceLaneKernel : public ::testing::TestWithParam<KernelCase> {};

TEST_P (VoiceLaneKernel, EveryLaneRendersWhatItsOscillatorRenders)
{
    if (! steadyLanesBuilt)
        GTEST_SKIP() << "built without the lane kernels (not an x86-64 build)";

    const auto& c = GetParam();
    const std::vector<LaneSound> four { { 110.0f, c.oversampled, c.mode, 0.0f, 0.49f },
                                        { 261.6f, c.oversampled, c.mode, 0.3f, 0.2f },
                                        { 523.3f, c.oversampled, c.mode, 0.7f, 0.81f },
                                        { 1760.0f, c.oversampled, c.mode, 1.0f, 0.05f } };

    checkKernel (2, { four[0], four[1] }, 1);
    checkKernel (2, { four[2] }, -1);

    if (VoiceLaneRenderer::processorHasAvx2())
    {
        checkKernel (4, four, 2);
        checkKernel (4, { four[0], four[1], four[3] }, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, VoiceLaneKernel,
                          ::testing::Values (KernelCase { "square_gate_oversampled", true, 0 },
                                             KernelCase { "threshold_gate_oversampled", true, 1 },
                                             KernelCase { "square_gate", false, 2 },
                                             KernelCase { "threshold_gate", false, 1 }),
                          nemora::test::CaseName());
} // namespace
