#pragma once

#include "engine/voice/GinSynthesiser.h"
#include "engine/arpeggiator/HeldNotes.h"
#include "engine/voice/LFO.h"
#include "engine/effects/OutputFilter.h"
#include "engine/processor/ParameterTable.h"
#include "engine/effects/ShimmerDelay.h"
#include "engine/processor/TempoGuard.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <bitset>
#include <vector>

class SynthVoiceMPE;

/** The instrument's audio processor: owner of the parameters, the preset manager, the voices,
    the effects and the tempo and arpeggiator state. */
class RarorAvezaAudioProcessor : public juce::AudioProcessor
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
    // Members, in the order in which they are built.
    juce::String dataFolderPath;
    juce::File dataFolder;
    juce::AudioProcessorValueTreeState parameters;
    quenlor::PresetManager presetManager;
    juce::UndoManager undoManager;
    std::array<std::atomic<float>*, numParameters> rawParameterValues {};

private:
    juce::String programName;
    juce::CriticalSection voiceCountLock;

public:
    juce::MidiKeyboardState keyboardState;

    /** Written by prepareToPlay; read by the "Time" value text on the message thread. */
    std::atomic<double> currentSampleRate { 44100.0 };

    gin::Synthesiser synth;
    OutputFilter outputFilter;
    ShimmerDelay shimmerDelay;
    LFO displayLfo { 44100.0f };
    std::atomic<float> lfoDisplayValue { 0.0f };
    juce::dsp::BallisticsFilter<float> levelMeter;
    std::atomic<float> outputLevel { 0.0f };

    bool transportPlaying = false;
    double transportBpm = 120.0;
    double transportPpq = 0.0;
    juce::int64 transportSamples = 0;
    std::atomic<float> hostBpm { 0.0f };
    std::atomic<bool> hostIsPlaying { false };
    std::atomic<float> internalBpm { 120.0f };

    bool arpOn = false;
    double arpStepMultiplier = 1.0;
    float arpRateMultiplier = 1.0f;
    int32_t arpMode = 0;
    int32_t arpVelocityPattern = 0;
    float arpSwing = 0.0f;
    int32_t arpJump = 12;
    int32_t arpLowVelocity = 34;
    HeldNotes heldNotes;
    double arpSampleRate = 44100.0;
    int32_t arpIndex = 0;
    int32_t arpLastNote = -1;
    int32_t arpSampleCounter = 0;
    bool arpDirection = false;
    int32_t arpSwingPhase = 0;
    int32_t arpCurrentJump = 0;

    /** The notes (7-bit) that the arpeggiator's note-ons left sounding; the next step, or
        switching the arpeggiator off, releases every one of them. */
    std::bitset<128> arpSoundingNotes;

    //==============================================================================
    /** The stages after the synthesiser (space effect, output filter, gain, meter, clip,
        display LFO), run on the block in place. Public so that tests can feed them a signal. */
    void processOutputStages (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** The settings, the host transport and the arpeggiator stage of one block: with the
        arpeggiator on, the played notes are taken out of `midi` and its own events written
        into it. Public so that tests can watch those events. The first form reads the
        "Arp/Retrig On" switch; the block passes the value it read before its event stage. */
    void runTransportAndArpeggiator (int numSamples, juce::MidiBuffer& midi);
    void runTransportAndArpeggiator (int numSamples, juce::MidiBuffer& midi, bool arpeggiatorOn);

    // The arpeggiator's parts, public so that tests can drive them one by one.
    void processArpeggiator (int numSamples, juce::MidiBuffer& midi);
    void processHostArpeggiator (int numSamples, juce::MidiBuffer& midi);
    void makeArpEvents (int offset, juce::MidiBuffer& midi);
    void arpStepUp() noexcept;
    void arpStepDown() noexcept;
    void arpStepRandom() noexcept;

    /** The parameter object of row `index` of the parameter table. */
    juce::RangedAudioParameter& getParameterObject (int index) const noexcept { return *parameterObjects[(size_t) index]; }

    /** The current unnormalised value of parameter `index`. */
    float getRawValue (int index) const noexcept { return rawParameterValues[(size_t) index]->load (std::memory_order_relaxed); }

private:
    //==============================================================================
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void setupDataFolder (const juce::String& productName);
    void buildVoicePool();
    void prepareVoices (double sampleRate, int blockSize, bool glideOn, size_t count);

    // Block stages.
    void setNumVoices();
    void pushParametersToVoices() noexcept;
    void handleControllerMessages (const juce::MidiMessageMetadata& event, bool forwardToSynth);
    void copyArpeggiatorSettings (bool arpeggiatorOn) noexcept;
    void readTransport() noexcept;
    void runSpaceEffect (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    /** Returns true when the block came out as exact silence without running the filters. */
    bool runOutputFilter (juce::AudioBuffer<float>& buffer) noexcept;
    void applyOutputGainAndMeter (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void advanceDisplayLfo (int numSamples) noexcept;

    /** Runs `function` on every voice in use, under the synthesiser's voice lock. The typed
        list saves a lock and a type check per voice and block. */
    template <typename Function>
    void forEachVoice (Function&& function)
    {
        const juce::ScopedLock lock (synth.getVoicesLock());
        const auto inUse = (size_t) synth.getNumVoices();

        for (size_t i = 0; i < inUse; ++i)
            function (*voicePool[i]);
    }

    // Arpeggiator.
    void collectHeldNotes (const juce::MidiBuffer& midi, bool restartStepCount) noexcept;
    void followHeldNotesWhileOff (const juce::MidiBuffer& midi, bool arpeggiatorWasOn);
    void releaseSoundingNotes (int offset, juce::MidiBuffer& midi);
    void addArpNoteOn (int note, int velocity, int offset, juce::MidiBuffer& midi);
    int arpStepVelocity() const;

    // State and the shared tempo file.
    void saveSharedBpm();
    void loadSharedBpm();

    std::array<juce::RangedAudioParameter*, numParameters> parameterObjects {};

    /** Every voice of the synthesiser's pool, typed; the first getNumVoices() are in use. */
    std::vector<SynthVoiceMPE*> voicePool;
    TempoGuard internalTempo, hostTempo;
    int preparedBlockSize = 512;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RarorAvezaAudioProcessor)
};
