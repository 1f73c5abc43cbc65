#include "engine/processor/RarorAvezaAudioProcessor.h"

#include "engine/voice/SynthVoiceMPE.h"

#include <cmath>

namespace
{
constexpr int modWheelController = 1;

// The space effect's settings from the parameters.
constexpr float modDepthPerMod = 0.1f, leastModDepth = 0.001f;     // "mod" to the delay wobble
constexpr float freeDelaySpan = 0.19f, shortestFreeDelay = 0.01f;   // "delay" to seconds
constexpr float feedbackPerRegen = 0.9f;
constexpr double lowestToneHz = 233.0;
constexpr double toneSpan = 17.167381974248926;                     // 233 Hz to 4000 Hz
constexpr double secondsPerWholeNoteAtOneBpm = 240.0;
constexpr float lastTempoDivision = 9.0f;                           // "delay" 0..1 over "1/32" .. "1/4"

/** The display LFO's shape for an "LFO" position (off, sine, triangle, square, random), or -1. */
int displayShapeOf (float wave) noexcept
{
    constexpr int shapeOfWave[] = { -1, LFO::sinus, LFO::triangle, LFO::square, LFO::random };
    const int position = (int) (4.0f * wave);
    return (position >= 1 && position <= 4) ? shapeOfWave[position] : -1;
}
} // namespace

void RarorAvezaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    const bool voicesRebuilt = setNumVoices();
    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
    readTransport();

    // The voices that came into use have not heard this control block's values.
    if (voicesRebuilt && samplesSincePrepare % controlBlockSamples != 0)
        pushParametersToVoices (controlBlockSamples);

    // The host's block is cut where the control grid starts a block, so that what is done once
    // per block falls on the same samples whatever the host's block size.
    for (int done = 0; done < numSamples;)
    {
        const int position = (int) (samplesSincePrepare % controlBlockSamples);

        if (position == 0)
            startControlBlock();

        const int length = std::min (numSamples - done, controlBlockSamples - position);
        renderStretch (buffer, midi, done, length, position);
        done += length;
        samplesSincePrepare += length;

        if (position + length == controlBlockSamples)
            arpeggiator.endOfControlBlock (transport);
    }

    midi.clear();
}

void RarorAvezaAudioProcessor::startControlBlock() noexcept
{
    pushParametersToVoices (controlBlockSamples);
    applyArpeggiatorSettings();
    startOutputControlBlock (controlBlockSamples);
}

namespace
{
/** The events that act on the whole instrument at their own sample: the mod wheel (which may
    switch the arpeggiator) and the pitch wheel. */
bool isWheel (const juce::MidiMessageMetadata& event) noexcept
{
    if (event.numBytes < 3)
        return false;

    const auto status = event.data[0] & 0xF0;
    return (status == 0xB0 && event.data[1] == modWheelController) || status == 0xE0;
}
} // namespace

void RarorAvezaAudioProcessor::renderStretch (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                              int start, int length, int position)
{
    // The voices render at their places in the control block, as they would in a host block
    // that is the control block.
    controlBlockBuffer.clear (position, length);
    stretchEvents.clear();

    const int toControlBlock = position - start;
    const int end = start + length;
    int from = start;

    for (auto it = midi.findNextSamplePosition (start); it != midi.cend(); ++it)
    {
        const auto event = *it;

        if (event.samplePosition >= end)
            break;

        if (isWheel (event))
        {
            renderVoices (from, event.samplePosition, toControlBlock);
            from = event.samplePosition;
            handleControllerMessages (event);

            // The mod wheel may have switched the arpeggiator or changed its settings.
            if ((event.data[0] & 0xF0) == 0xB0)
                applyArpeggiatorSettings();
        }

        stretchEvents.addEvent (event.data, event.numBytes, event.samplePosition + toControlBlock);
    }

    renderVoices (from, end, toControlBlock);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, start, controlBlockBuffer, std::min (channel, controlBlockBuffer.getNumChannels() - 1),
                         position, length);

    processOutputStretch (buffer, start, length, position);
}

void RarorAvezaAudioProcessor::renderVoices (int from, int to, int toControlBlock)
{
    const int numSamples = to - from;

    // Events at the end of a part wait for the samples they start.
    if (numSamples <= 0)
        return;

    const int firstSample = from + toControlBlock;

    if (arpeggiator.isOn())
    {
        // The played notes reach the synthesiser at their samples; the arpeggiator takes them
        // in and adds its own steps after them.
        arpEvents.clear();
        arpEvents.addEvents (stretchEvents, firstSample, numSamples, -firstSample);
        arpeggiator.processStretch (numSamples, arpEvents, transport, from);
        stretchEvents.addEvents (arpEvents, 0, numSamples, firstSample);
    }
    else
    {
        arpeggiator.followWhileOff (stretchEvents, false, [] (const juce::MidiMessage&) {});
    }

    synth.renderNextBlock (controlBlockBuffer, stretchEvents, firstSample, numSamples);

    // Only the events at the part's end wait. (Removing a range would give the buffer's
    // storage back, and the next event would take it again on the audio thread.)
    arpEvents.clear();
    arpEvents.addEvents (stretchEvents, firstSample + numSamples, -1, 0);
    stretchEvents.swapWith (arpEvents);
    arpEvents.clear();
}

void RarorAvezaAudioProcessor::applyArpeggiatorSettings()
{
    const bool wasOn = arpeggiator.isOn();
    arpeggiator.setBlockSettings (getRawValue (param::arpon) > 0.0f, getRawValue (param::arpmode), getRawValue (param::arpVelo),
                                  getRawValue (param::arpmult), getRawValue (param::arpshift),
                                  getRawValue (param::arpjump), getRawValue (param::arprate));

    // The notes it left sounding go to the synthesiser at once.
    if (wasOn && ! arpeggiator.isOn())
        arpeggiator.followWhileOff (juce::MidiBuffer(), true, [this] (const juce::MidiMessage& noteOff) { synth.handleMidiEvent (noteOff); });
}

void RarorAvezaAudioProcessor::runTransportAndArpeggiator (int numSamples, juce::MidiBuffer& midi)
{
    applyArpeggiatorSettings();
    readTransport();

    if (arpeggiator.isOn())
        arpeggiator.processBlock (numSamples, midi, transport);
    else
        arpeggiator.followWhileOff (midi, false, [] (const juce::MidiMessage&) {});
}

void RarorAvezaAudioProcessor::processOutputStages (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    startOutputControlBlock (numSamples);
    processOutputStretch (buffer, 0, numSamples, 0);
}

void RarorAvezaAudioProcessor::startOutputControlBlock (int length) noexcept
{
    spaceEffectOn = getRawValue (param::fxon) > 0.0f;

    if (spaceEffectOn)
        setSpaceEffectSettings();

    outputStage.startControlBlock (outputStageSettings(), length);
    setDisplayLfoSettings();
}

void RarorAvezaAudioProcessor::processOutputStretch (juce::AudioBuffer<float>& buffer, int start, int numSamples, int position) noexcept
{
    if (spaceEffectOn)
        runSpaceEffect (buffer, start, numSamples);

    outputStage.processStretch (buffer, start, numSamples, position, outputLevel);
    advanceDisplayLfo (numSamples);
}

//==============================================================================
bool RarorAvezaAudioProcessor::setNumVoices()
{
    const juce::ScopedLock countLock (voiceCountLock);

    const int voices = (int) getRawValue (param::numvoices);
    const int poolSize = poolVoicesPerVoice * voices;

    if (poolSize == synth.getNumVoices())
        return false;

    // The pool's voices come into use as new ones: every sounding voice is cut, as if the
    // voices had been deleted and built again.
    synth.useVoicesFromPool (poolSize);

    // The held mono notes belonged to voices that are gone.
    synth.clearNoteStack();
    prepareVoices (getSampleRate(), preparedBlockSize, voices == 1, (size_t) synth.getNumVoices());
    synth.voiceLimit = voices;
    synth.setMono (voices == 1);
    return true;
}

void RarorAvezaAudioProcessor::pushParametersToVoices (int numSamples) noexcept
{
    const auto p = readVoiceParameters ([this] (int index) { return getRawValue (index); });
    forEachVoice ([&p, numSamples] (SynthVoiceMPE& voice) { voice.applyParameters (p, numSamples); });
}

void RarorAvezaAudioProcessor::handleControllerMessages (const juce::MidiMessageMetadata& event)
{
    const auto* data = event.data;
    const auto status = data[0] & 0xF0;

    if (status == 0xB0 && event.numBytes >= 3 && data[1] == modWheelController)
    {
        // The wheel sweeps the whole range of the chosen parameter, through its skew.
        const float wheel = (float) data[2] / 127.0f;
        const int target = juce::jlimit (0, numParameters - 1, juce::roundToInt (getRawValue (param::mwtarget)));
        getParameterObject (target).setValueNotifyingHost (wheel);
    }
    else if (status == 0xE0 && event.numBytes >= 3)
    {
        const int wheel = data[2] * 128 + data[1];
        forEachVoice ([wheel] (SynthVoiceMPE& voice) { voice.pitchBendRatio (wheel); });
    }
}

void RarorAvezaAudioProcessor::readTransport() noexcept
{
    if (transport.read (getPlayHead(), (double) internalBpm.load()))
        hostBpm.store ((float) transport.bpm);

    hostIsPlaying.store (transport.playing);
}

//==============================================================================
void RarorAvezaAudioProcessor::setSpaceEffectSettings() noexcept
{
    auto& fx = shimmerDelay;
    const float mod = getRawValue (param::mod);
    const float delay = getRawValue (param::delay);
    const float shim = getRawValue (param::shimmer);

    fx.mix = getRawValue (param::mix);
    fx.modDepth = mod * modDepthPerMod + leastModDepth;

    if (fx.modLfo1 != nullptr && fx.modLfo2 != nullptr)
    {
        fx.modLfo1->setLfoFrequency ((mod + 1.0f) * ShimmerDelay::modLfo1Hz);
        fx.modLfo2->setLfoFrequency ((mod + 1.0f) * ShimmerDelay::modLfo2Hz);
    }

    // The free time applies one block after "fx sync" went off: `synced` is the last block's.
    if (! fx.synced)
        fx.setDelayTime (delay * freeDelaySpan + shortestFreeDelay);

    fx.feedback = getRawValue (param::regen) * feedbackPerRegen;
    fx.toneCutoff = (float) (lowestToneHz * std::pow (toneSpan, (double) shim));
    fx.shimmerAmount = shim;

    if (getRawValue (param::fxsync) > 0.0f)
    {
        const double bpm = transport.playing ? transport.hostTempo.get() : transport.internalTempo.get();
        const double t = secondsPerWholeNoteAtOneBpm / bpm * tempoDivisionFraction (std::floor (lastTempoDivision * delay));
        fx.synced = t > 0.0;

        if (fx.synced)
            fx.setDelayTime (t);
    }
    else
    {
        fx.synced = false;
    }
}

void RarorAvezaAudioProcessor::runSpaceEffect (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    auto& fx = shimmerDelay;
    auto* left = buffer.getWritePointer (0, start);
    auto* right = buffer.getWritePointer (1, start);

    for (int i = 0; i < numSamples; ++i)
    {
        float l = left[i], r = right[i];
        fx.processShimmerDelay ((l + r) * 0.5f, l, r);
        left[i] = l;
        right[i] = r;
    }
}

OutputStage::Settings RarorAvezaAudioProcessor::outputStageSettings() const noexcept
{
    const float highPassHz = getRawValue (param::hphertz);

    return { getParameterObject (param::hphertz).convertTo0to1 (highPassHz),
             getRawValue (param::nfon) > 0.0f,
             getRawValue (param::nfhertz),
             highPassHz,
             getRawValue (param::volume2),
             getSampleRate() };
}

void RarorAvezaAudioProcessor::setDisplayLfoSettings() noexcept
{
    displayLfo.setLfoFrequency (LFO::rateToHz (getRawValue (param::lforate)));
    displayLfoShape = displayShapeOf (getRawValue (param::lfowave));

    // Refill the table only when the shape changes: the table is the same every time.
    if (displayLfoShape >= 0 && displayLfo.getShape() != displayLfoShape)
        displayLfo.setLfoShape (displayLfoShape);
}

void RarorAvezaAudioProcessor::advanceDisplayLfo (int numSamples) noexcept
{
    if (displayLfoShape < 0)
    {
        lfoDisplayValue.store (0.0f);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        lfoDisplayValue.store (displayLfo.tickLfo());
}
