#pragma once

#include "engine/voice/GinSynthesiser.h"
#include "engine/voice/VoiceLaneGroup.h"

#include <atomic>
#include <vector>

class SynthVoiceMPE;

/** Which form of the group path renders the steady voices. */
enum class VoiceLaneMode
{
    automatic,   // four lanes where the processor has AVX2, else two
    sse2,        // two lanes per register
    avx2,        // four lanes per register (two where the processor lacks AVX2)
    off          // every voice on its own path
};

/** The group path: renders a sub-block of the synthesiser's voices with the steady ones
    stepped side by side in lanes, and the oscillators of the others too where they may, bit
    for bit as the voices render it one after another.

    Every voice renders into a row of its own: first on its own path, up to the sample after
    which it is steady, then, if it may, in a group of voices of its kind. A voice whose pitch,
    gate or mix moves at every sample joins a moving group instead (from the first sample when
    it can never turn steady in the run): it does each sample's work itself but for the
    oscillator's steps, which its group takes for all its voices at once. The rows are added
    to the block in the synthesiser's voice order, so each output sample takes its additions
    in the same order as when each voice adds its samples itself. */
class VoiceLaneRenderer : public gin::Synthesiser::SubBlockRenderer
{
public:
    /** Room for `maxVoices` voices and sub-blocks of up to `maxBlockSize` samples (message
        thread: it allocates). A longer sub-block is left to the voices one by one. */
    void prepare (int maxVoices, int maxBlockSize);

    void setMode (VoiceLaneMode newMode) noexcept { mode.store (newMode, std::memory_order_relaxed); }
    VoiceLaneMode getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    /** Lanes per register the mode gives on this processor; 0 when the group path is off. */
    int getLaneWidth() const noexcept;

    static bool processorHasAvx2() noexcept;

    /** Samples of grouped voices redone on their own path, since the start. */
    long getRedoneSamples() const noexcept { return redoneSamples; }

    /** Samples rendered in steady groups, since the start. */
    long long getGroupedSamples() const noexcept { return groupedSamples; }

    /** Samples of voices whose oscillators were stepped in moving groups, since the start. */
    long long getMovingSamples() const noexcept { return movingSamples; }

    bool renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                       juce::MPESynthesiserVoice* const* voices, int numVoices) noexcept override;

private:
    /** A steady voice that may join a group from sample `from` of the sub-block on. */
    struct Candidate
    {
        int voice = 0, from = 0, kind = 0;
    };

    void renderAll (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                    juce::MPESynthesiserVoice* const* voices, int numVoices, int width) noexcept;
    void formGroupsAndRun (int startSample, int numSamples, juce::MPESynthesiserVoice* const* voices, int width) noexcept;
    int runBucket (juce::MPESynthesiserVoice* const* voices, int key, int startSample, int numSamples, int width) noexcept;
    int runMovingBucket (juce::MPESynthesiserVoice* const* voices, int key, int startSample, int numSamples, int width) noexcept;
    void runMoving (int numGroups, int startSample, int from, int numSamples, int width) noexcept;
    int widthFor (int kind, int from, int width) const noexcept;
    VoiceLaneGroup& openGroup (int index, int kind, int width) noexcept;
    void fillFreeLanes (VoiceLaneGroup& group, int width) noexcept;
    void renderAlone (SynthVoiceMPE& voice, const Candidate& c, int startSample, int numSamples) noexcept;
    float* rowOf (int voiceIndex) noexcept { return rows.data() + (size_t) voiceIndex * (size_t) rowLength; }

    std::atomic<VoiceLaneMode> mode { VoiceLaneMode::automatic };
    int capacity = 0, rowLength = 0;
    bool hasAvx2 = false;      // asked once, in prepare

    std::vector<float> rows;               // rowLength per voice
    std::vector<int> rendered;             // samples of each row
    std::vector<VoiceLaneGroup> groups;
    std::vector<float> laneInputs;         // envelope and amplitude, per group
    std::vector<Candidate> candidates;
    std::vector<int> movingVoices;         // the voice index of each lane of a moving run
    int numCandidates = 0;

    long redoneSamples = 0;
    long long groupedSamples = 0;
    long long movingSamples = 0;
};
