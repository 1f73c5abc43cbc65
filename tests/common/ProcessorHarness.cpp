/*
 * Drives one processor as a host would. The constructor prepares it. render and renderInBlocks cut
 * a request into blocks, pass each block's MIDI through renderBlock and copy the stereo result
 * out. processOutputStages feeds existing audio through the stages after the synthesiser. render
 * keeps an absolute position across calls, while renderInBlocks counts event and automation times
 * from zero on each call.
 */
#include "common/ProcessorHarness.h"

#include "common/TestPlayHead.h"

namespace nemora::test
{
ProcessorHarness::ProcessorHarness (double rate, int size)
    : sampleRate (rate), blockSize (size), instance (std::make_unique<RarorAvezaAudioProcessor>())
{
    // The processor is given its rate and block size before prepareToPlay, in the same order a
    // host uses.
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
}

int ProcessorHarness::activeVoices() const
{
    int count = 0;
    auto& synth = instance->getSynth();

    for (int i = 0; i < synth.getNumVoices(); ++i)
        count += synth.getVoice (i)->isActive() ? 1 : 0;

    return count;
}

void ProcessorHarness::setParameter (int index, float value)
{
    auto& parameter = instance->getParameterObject (index);
    // setValueNotifyingHost takes a 0 to 1 value, so the parameter's range first maps the
    // unnormalised value onto it.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

void ProcessorHarness::renderBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    instance->processBlock (block, midi);
    // The flag is sticky: once any block leaves MIDI in the buffer, it stays true.
    midiLeftInBuffer = midiLeftInBuffer || ! midi.isEmpty();
}

juce::AudioBuffer<float> ProcessorHarness::processOutputStages (const juce::AudioBuffer<float>& input)
{
    // Only the first two channels go through the stages; any further channels of the input are
    // returned unchanged.
    juce::AudioBuffer<float> output (input);
    juce::AudioBuffer<float> block (2, blockSize);

    for (int done = 0; done < output.getNumSamples(); done += blockSize)
    {
        const int n = std::min (blockSize, output.getNumSamples() - done);
        // With avoidReallocating set, a shorter last block reuses the same memory. For example,
        // 1000 samples at a block size of 512 give blocks of 512 and 488.
        block.setSize (2, n, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, output, channel, done, n);

        instance->processOutputStages (block, n);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, done, block, channel, 0, n);
    }

    return output;
}

juce::AudioBuffer<float> ProcessorHarness::render (juce::int64 numSamples, const std::vector<TimedMidi>& events)
{
    juce::AudioBuffer<float> output (2, (int) numSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 done = 0; done < numSamples;)
    {
        const int n = (int) std::min<juce::int64> (blockSize, numSamples - done);
        block.setSize (2, n, false, false, true);
        midi.clear();

        // Events are matched against the harness's running position rather than done, so their
        // times keep counting across calls. An event earlier than the current position is never
        // delivered.
        for (const auto& event : events)
            if (event.sample >= position && event.sample < position + n)
                midi.addEvent (event.message, (int) (event.sample - position));

        renderBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, (int) done, block, channel, 0, n);

        done += n;
        position += n;
    }

    return output;
}
juce::AudioBuffer<float> ProcessorHarness::renderInBlocks (int numSamples, const std::vector<TimedMidi>& events,
                                                           const std::function<int()>& nextBlockSize, TestPlayHead* head,
                                                           const std::vector<TimedParameter>& automation)
{
    juce::AudioBuffer<float> output (2, numSamples), block;
    juce::MidiBuffer midi;
    juce::int64 lastBlockStart = -1;

    for (int done = 0; done < numSamples;)
    {
        for (const auto& point : automation)
            if (point.sample > lastBlockStart && point.sample <= done)
                setParameter (point.index, point.value);

        lastBlockStart = done;
        // nextBlockSize is called once per block, and a size larger than what is left is cut to
        // the remainder.
        const int n = std::min (nextBlockSize(), numSamples - done);
        block.setSize (2, n, false, false, true);
        midi.clear();

        for (const auto& event : events)
            if (event.sample >= done && event.sample < done + n)
                midi.addEvent (event.message, (int) event.sample - done);

        // The host's position at the block's start, as a host reports it.
        if (head != nullptr)
        {
            head->info.setTimeInSamples (done);
            // Quarter notes are seconds times beats per minute over 60. At 44100 Hz and 120 bpm,
            // sample 22050 is half a second, which is one quarter note. A head without a tempo is
            // taken as 120 bpm.
            head->info.setPpqPosition (done / sampleRate * head->info.getBpm().orFallback (120.0) / 60.0);
        }

        renderBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, done, block, channel, 0, n);

        done += n;
    }

    return output;
}
} // namespace nemora::test
