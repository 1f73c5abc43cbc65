#pragma once

#include "engine/arpeggiator/Arpeggiator.h"
#include "engine/effects/OutputStage.h"
#include "engine/effects/ShimmerDelay.h"
#include "engine/parameters/ParameterTable.h"
#include "engine/tempo/TransportState.h"
#include "engine/voice/GinSynthesiser.h"
#include "engine/voice/VoiceLaneRenderer.h"
#include "engine/voice/LFO.h"
#include "engine/voice/NoteSeeds.h"
#include "engine/voice/VoiceParameters.h"
#include "plugin/ControlGrid.h"
#include "plugin/PanelUndo.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

class SynthVoiceMPE;

/** The instrument's audio processor: owner of the parameters, the preset manager, the voices,
    the effects, the output stage, the transport and the arpeggiator. */
class RarorAvezaAudioProcessor : public juce::AudioProcessor,
                                  public quenlor::ControlGrid
{
public:
    RarorAvezaAudioProcessor();
    ~RarorAvezaAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Nemora"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;

    /** The host's bypass: the output fades out over a few milliseconds, and back in when the
        bypass ends. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override { return programName; }
    void changeProgramName (int, const juce::String& newName) override { programName = newName; }

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;

    //==============================================================================
    // What the editor and the preset library reach, in the order in which it is built.

    /** The product data folder, the title of failure reports. */
    juce::String dataFolderPath;
    juce::AudioProcessorValueTreeState parameters;
    quenlor::PresetManager presetManager;
    juce::UndoManager undoManager;

    /** Stores the panel's moves in undoManager, and only those: the tree holds no undo
        manager, so that the host's changes, which reach the tree alike, stay out of it. */
    PanelUndo panelUndo { parameters, undoManager };

    /** Entry i: the unnormalised value of row i of the parameter table. */
    std::array<std::atomic<float>*, numParameters> rawParameterValues {};

    /** Shared with the on-screen keyboard; merged into every block. */
    juce::MidiKeyboardState keyboardState;

    // Exchanged with the editor's timer: written by the audio thread, but internalBpm, which
    // the editor's tempo field and the shared tempo file write.
    std::atomic<float> lfoDisplayValue { 0.0f };
    std::atomic<float> outputLevel { 0.0f };
    std::atomic<float> hostBpm { 0.0f };
    std::atomic<bool> hostIsPlaying { false };
    std::atomic<float> internalBpm { 120.0f };

    /** Sets this instance's own tempo (typed into its tempo field): in force at once, and,
        when it differs from the tempo it replaces, written into the shared tempo file for the
        other instances. Message thread. */
    void setInternalBpm (float bpm);

    //==============================================================================
    /** The parameter object of row `index` of the parameter table. */
    juce::RangedAudioParameter& getParameterObject (int index) const noexcept { return *parameterObjects[(size_t) index]; }

    /** The current unnormalised value of parameter `index`. */
    float getRawValue (int index) const noexcept { return rawParameterValues[(size_t) index]->load (std::memory_order_relaxed); }

    //==============================================================================
    // Stages of the block that tests and tools run on their own.

    /** The settings, the host transport and the arpeggiator stage of one block: with the
        arpeggiator on, the played notes are taken out of `midi` and its own events written
        into it. */
    void runTransportAndArpeggiator (int numSamples, juce::MidiBuffer& midi);

    /** The stages after the synthesiser (space effect, output stage, display LFO), run on the
        block in place as one control block. No sample that is not finite leaves them: one that
        arrives or is made there becomes 0, and the effect and the output filters start again
        from silence. */
    void processOutputStages (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** What the block processing does once per block (the voice count, the parameter push,
        the settings of the arpeggiator, the effect, the output stage and the display LFO) it
        does at every `controlBlockSamples` samples since the last prepare, wherever the host's
        blocks begin, so that the same notes render the same samples at any block size. */
    static constexpr int controlBlockSamples = 512;

    /** Where the next block starts on the control grid: the VST3 wrapper cuts a block whose
        automation moves inside it at the grid's points. */
    int samplesToNextControlPoint() const noexcept override;

    // The engine's parts as tests and tools inspect them (the effect unit also runs alone).
    const gin::Synthesiser& getSynth() const noexcept { return synth; }

    /** The group path's form; tests and the benchmark force each form and switch it off. */
    void setVoiceLaneMode (VoiceLaneMode mode) noexcept { voiceLanes.setMode (mode); }
    const VoiceLaneRenderer& getVoiceLanes() const noexcept { return voiceLanes; }

    const Arpeggiator& getArpeggiator() const noexcept { return arpeggiator; }
    const LFO& getDisplayLfo() const noexcept { return displayLfo; }
    ShimmerDelay& getShimmerDelay() noexcept { return shimmerDelay; }
    const juce::File& getDataFolder() const noexcept { return dataFolder; }
    double getCurrentSampleRate() const noexcept { return currentSampleRate.load(); }

private:
    //==============================================================================
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void setupDataFolder (const juce::String& productName);
    void buildVoicePool();
    /** Prepares the voices [from, to) of the pool. */
    void prepareVoices (double sampleRate, int blockSize, bool glideOn, size_t from, size_t to);

    // Block stages.
    void setNumVoices();
    VoiceParameters controlVoiceParameters() const noexcept;
    void pushParametersToVoices (int numSamples) noexcept;
    void handleControllerMessages (const juce::MidiMessageMetadata& event);
    void applyWheelMove (int target);
    void readTransport() noexcept;

    // The control grid: a stretch of the host's block lies within one control block.
    void startControlBlock() noexcept;
    void readControlValues() noexcept;
    float controlValue (int index) const noexcept { return controlValues[(size_t) index]; }
    void renderStretch (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int start, int length, int position);
    void renderPart (juce::AudioBuffer<float>& buffer, int from, int to, int toControlBlock);
    void renderVoices (int from, int numSamples, int firstSample);
    void applyArpeggiatorSettings();
    void startOutputControlBlock (int length) noexcept;
    void processOutputStretch (juce::AudioBuffer<float>& buffer, int start, int numSamples, int position) noexcept;

    void setSpaceEffectSettings() noexcept;
    void runSpaceEffect (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    OutputStage::Settings outputStageSettings() const noexcept;
    void setDisplayLfoSettings() noexcept;
    void silenceFaultyVoices (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    void applyBypassFade (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void advanceDisplayLfo (int numSamples) noexcept;

    /** Runs `function` on every voice in use, under the synthesiser's voice lock. The typed
        list saves a lock and a type check per voice and block. */
    template <typename Function>
    void forEachVoice (Function&& function)
    {
        const juce::ScopedLock lock (synth.getVoicesLock());
        auto* const* const voices = voicePool.data();
        const auto inUse = synth.getNumVoices();

        for (int i = 0; i < inUse; ++i)
            function (*voices[i]);
    }

    // State and the shared tempo file.
    void saveSharedBpm();
    void loadSharedBpm();

    /** What this instance still owes the shared tempo file. The file carries a tempo changed
        here: `replace` after a typed tempo whose write has not succeeded yet (every state save
        tries again), `whenMissing` after a state load that found no file and took the fallback
        (made at the next state save unless another instance made it first). Nothing else is
        written, so a state save never puts back a tempo that another instance changed since.
        Atomic, as some hosts save and load state off the message thread. */
    enum class TempoToShare
    {
        none,
        whenMissing,
        replace
    };

    std::atomic<TempoToShare> tempoToShare { TempoToShare::none };

    //==============================================================================
    juce::File dataFolder;
    juce::String programName;
    juce::CriticalSection voiceCountLock;

    /** Written by prepareToPlay; read by the "Time" value text on the message thread. */
    std::atomic<double> currentSampleRate { fallbackSampleRate };

    gin::Synthesiser synth;
    VoiceLaneRenderer voiceLanes;
    OutputStage outputStage;
    ShimmerDelay shimmerDelay;
    LFO displayLfo { (float) fallbackSampleRate };

    /** Where each note start takes the seed of its LFO's random shape and its noise;
        restarted at prepare. */
    NoteSeeds noteSeeds;

    TransportState transport;
    Arpeggiator arpeggiator;

    std::array<juce::RangedAudioParameter*, numParameters> parameterObjects {};

    /** How much of the space effect's output is heard: "fx on" crossfades it in and out. The
        first block after prepare takes the switch as it stands, and the first run of the
        effect its settings. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> spaceEffectFade { 0.0f };
    bool spaceEffectFadeSettled = false, spaceEffectRan = false;

    /** The output's level under the host's bypass: 1 in use, 0 bypassed. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassFade { 1.0f };
    bool bypassed = false;

    /** The voices in use are four times "Voices", of which "Voices" may sound before a new
        note steals one. */
    static constexpr int poolVoicesPerVoice = 4;

    /** Every voice of the synthesiser's pool, typed; the first getNumVoices() are in use. */
    std::vector<SynthVoiceMPE*> voicePool;

    static constexpr int initialBlockSize = 512;
    int preparedBlockSize = initialBlockSize;

    /** Samples rendered since the last prepare: where the control grid stands. */
    juce::int64 samplesSincePrepare = 0;

    /** The parameter values of the control block under way, read at its start: every stage
        takes its settings from here, so that a host's change between two grid points acts at
        the next one, whatever the host's blocks. The mod wheel changes its target's value here
        at its own sample. */
    std::array<float, numParameters> controlValues {};

    /** The voices' output over the control block, at their places in it. */
    juce::AudioBuffer<float> controlBlockBuffer;

    /** The events of a stretch at their places in the control block, and the arpeggiator's
        part of them; sized once, so that the audio thread does not allocate. */
    juce::MidiBuffer stretchEvents, arpEvents;

    bool spaceEffectOn = false;
    int displayLfoShape = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RarorAvezaAudioProcessor)
};
