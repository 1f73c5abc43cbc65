#pragma once

#include "plugin/RarorAvezaAudioProcessor.h"

#include <functional>
#include <memory>

namespace nemora::test
{
class TestPlayHead;

/** A MIDI event placed at an absolute sample position of a render. */
struct TimedMidi
{
    juce::int64 sample;
    juce::MidiMessage message;
};

/** A host's automation point: parameter `index` takes the unnormalised `value` from `sample`
    on. A host sets it before the first block that starts at or after that sample. */
struct TimedParameter
{
    juce::int64 sample;
    int index;
    float value;
};

/** Owns a processor, prepares it and renders MIDI through processBlock in fixed-size blocks,
    collecting the stereo output. */
class ProcessorHarness
{
public:
    explicit ProcessorHarness (double sampleRate = 44100.0, int blockSize = 512);

    RarorAvezaAudioProcessor& processor() noexcept { return *instance; }

    /** Sets a parameter by its unnormalised value, as the host would. */
    void setParameter (int index, float value);

    /** Renders numSamples samples, delivering each event in the block that holds it. The MIDI
        buffer is checked to be empty after every block. */
    juce::AudioBuffer<float> render (juce::int64 numSamples, const std::vector<TimedMidi>& events = {});

    /** Runs `input` through the stages after the synthesiser (space effect, output filter,
        gain, meter, clip) in blocks, as the transport and parameters now stand. */
    juce::AudioBuffer<float> processOutputStages (const juce::AudioBuffer<float>& input);

    /** Renders numSamples from the start of a render in blocks whose sizes `nextBlockSize`
        gives in turn, delivering each event in the block that holds it and setting each
        automation point before the first block that starts at or after it. With `head`, the
        host's position at each block's start (at the head's tempo) is set on it first. */
    juce::AudioBuffer<float> renderInBlocks (int numSamples, const std::vector<TimedMidi>& events,
                                             const std::function<int()>& nextBlockSize, TestPlayHead* head = nullptr,
                                             const std::vector<TimedParameter>& automation = {});

    /** Renders one block of exactly `samples` samples (for varying block sizes). */
    void renderBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi);

    double getSampleRate() const noexcept { return sampleRate; }

    /** Voices of the synthesiser that are playing a note, tails included. */
    int activeVoices() const;
    int getBlockSize() const noexcept { return blockSize; }

    /** Set when a block returned with MIDI left in the buffer. */
    bool midiLeftInBuffer = false;

private:
    double sampleRate;
    int blockSize;
    std::unique_ptr<RarorAvezaAudioProcessor> instance;
    juce::int64 position = 0;
};
} // namespace nemora::test
