#pragma once

// Plain data shared by the lane kernels and the voices. Free of JUCE and of inline code, so
// that the kernel compiled for AVX2 emits no function another file could link to.

// The kernels are written with x86-64 intrinsics. The build says whether they are compiled
// (NEMORA_LANE_KERNELS) and whether the four-lane form is compiled for AVX2
// (NEMORA_AVX2_LANES); without the build's word, the processor and the compiler decide.
// Without the kernels every voice renders on its own path.
#ifndef NEMORA_LANE_KERNELS
 #if (defined (__x86_64__) || defined (_M_X64)) && defined (__has_include)
  #if __has_include (<immintrin.h>)
   #define NEMORA_LANE_KERNELS 1
  #endif
 #endif
#endif

#ifndef NEMORA_LANE_KERNELS
 #define NEMORA_LANE_KERNELS 0
#endif

#if ! NEMORA_LANE_KERNELS || ! defined (NEMORA_AVX2_LANES)
 #undef NEMORA_AVX2_LANES
 #define NEMORA_AVX2_LANES 0
#endif

/** Whether this build has the lane kernels at all. */
constexpr bool steadyLanesBuilt = NEMORA_LANE_KERNELS != 0;

/** The oscillator state of one voice that a steady sample changes. */
struct OscillatorLaneState
{
    double cosA, sinA, cosB, sinB;
    double state1, state2;
    float held, counter;
    float gateLevel;
    bool gateClosed, gateReopened;
};

/** Puts a lane's state before a sample into its voice, renders that sample on the voice's own
    path, reads the state back and returns the oscillator's output. */
using LaneSampleRedo = float (*) (void* voice, OscillatorLaneState& lane) noexcept;

/** Up to four steady voices stepped side by side over a run of samples: the same oversampling
    and gate kind, each voice with its own state in its own lane and its own output row. */
struct VoiceLaneGroup
{
    static constexpr int maxLanes = 4;

    // Sub-oscillators (A: gate sine, B: carrier) and the two output smoothers.
    alignas (32) double cosA[maxLanes], sinA[maxLanes], cosB[maxLanes], sinB[maxLanes];
    alignas (32) double incrementA[maxLanes], incrementB[maxLanes];
    alignas (32) double state1[maxLanes], state2[maxLanes];
    alignas (32) double gain1[maxLanes], feedback1[maxLanes], gain2[maxLanes], feedback2[maxLanes];

    // Gate and mix.
    alignas (16) float held[maxLanes], counter[maxLanes], period[maxLanes], squareLength[maxLanes];
    alignas (16) float threshold[maxLanes], sineGateGain[maxLanes], squareGateGain[maxLanes];
    alignas (16) float heldGain[maxLanes], gateGain[maxLanes];

    /** VoiceOscillator::GateState: the level a closed gate opens at again (threshold or square
        length), and 1 where the gate is closed, or has reopened below a risen threshold, else 0. */
    alignas (16) float gateLevel[maxLanes], gateClosed[maxLanes], gateReopened[maxLanes];

    // After the oscillator: filter gain compensation and the DC blocker.
    alignas (16) float filterGainComp[maxLanes];
    alignas (16) float dcState[maxLanes], dcPrevious[maxLanes], dcCoefficient[maxLanes];

    /** The envelope level and the amplitude (velocity gain times gain) of each sample,
        interleaved: sample i of lane l at [i * lanes + l]. */
    const float* envelope = nullptr;
    const float* amplitude = nullptr;

    /** Each lane's output row; the run's first sample at [0]. */
    float* rows[maxLanes] {};

    void* voices[maxLanes] {};
    LaneSampleRedo redo = nullptr;

    /** A moving run's oscillator outputs of the last sample, one per lane. */
    alignas (16) float oscillatorOut[maxLanes] {};

    /** A moving run's band filter tangents: the angles the voices ask for in this sample (slot
        tangentSlot (lane, filter), bit of that slot set in `tangentsWanted`) and the float
        tangent of each, as std::tan rounded to float gives it. */
    static constexpr int tangentSlot (int lane, int filter) noexcept { return 2 * lane + filter; }
    alignas (32) double tangentArgument[2 * maxLanes] {};
    alignas (16) float tangent[2 * maxLanes] {};
    int tangentsWanted = 0;

    int lanes = 0;          // register width: 2 or 4
    int usedLanes = 0;      // lanes that hold a voice; the others repeat lane 0 and are dropped
    int liveLanes = 0;      // bit mask of the lanes whose voice still sounds (only these are redone)
    int steps = 1;          // wave steps per sample: 4 when oversampled
    bool thresholdGate = false;

    /** Samples redone on the voice's own path (for tests and the benchmark). */
    long redoneSamples = 0;
};

/** A lane's oscillator state, and a state put into a lane. Compiled apart from the kernels (the
    kernels call them only for a lane they redo). */
OscillatorLaneState laneStateOf (const VoiceLaneGroup& group, int lane) noexcept;
void setLaneState (VoiceLaneGroup& group, int lane, const OscillatorLaneState& state) noexcept;

/** Runs `count` samples of every group, the groups interleaved sample by sample so that their
    dependency chains overlap. Every group has 2 lanes (SSE2) or 4 lanes (AVX2). */
void runSteadyLanesSse2 (VoiceLaneGroup* groups, int numGroups, int count) noexcept;
void runSteadyLanesAvx2 (VoiceLaneGroup* groups, int numGroups, int count) noexcept;

/** One sample of the oscillators of every group, for voices whose settings move from sample to
    sample: each voice writes its lane's increments, gate and mix gains first, and reads its
    output from `oscillatorOut` after; likewise the tangents it asked for. */
void stepMovingLanesSse2 (VoiceLaneGroup* groups, int numGroups) noexcept;
void stepMovingLanesAvx2 (VoiceLaneGroup* groups, int numGroups) noexcept;

/** Whether the AVX2 form was built and the processor that runs it has AVX2 (asked in code
    compiled for every x86-64 processor). */
bool voiceLanesAvx2Available() noexcept;
