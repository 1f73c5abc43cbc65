#include "plugin/RarorAvezaAudioProcessor.h"

#include "engine/voice/SynthVoiceMPE.h"

#include <cmath>

namespace
{
constexpr int modWheelController = 1;

// The space effect's settings from the parameters.
constexpr float modDepthPerMod = 0.1f, leastModDepth = 0.001f;     // "mod" to the delay wobble
constexpr float feedbackPerRegen = 0.9f;
constexpr double secondsPerWholeNoteAtOneBpm = 240.0;
constexpr float lastTempoDivision = 9.0f;                           // "delay" 0..1 over "1/32" .. "1/4"

/** The display LFO's shape for an "LFO" position (off, sine, triangle, square, random), or -1. */
int displayShapeOf (float wave) noexcept
{
    constexpr int shapeOfWave[] = { -1, LFO::sinus, LFO::triangle, LFO::square, LFO::random };
    const int position = (int) (4.0f * wave);
    return (position >= 1 && position <= 4) ? shapeOfWave[position] : -1;
}

/** Replaces every sample of [start, start + numSamples) that is not finite by 0; returns
    whether there was one. */
bool zeroNonFinite (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    bool found = false;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel, start);

        for (int i = 0; i < numSamples; ++i)
        {
            if (! std::isfinite (samples[i]))
            {
                samples[i] = 0.0f;
                found = true;
            }
        }
    }

    return found;
}
} // namespace

void RarorAvezaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
    readTransport();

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
    applyBypassFade (buffer, numSamples);
}

void RarorAvezaAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The instrument plays on while bypassed, so that it fades out and back in without a
    // step and no note hangs; only what it gives the host fades to silence.
    bypassed = true;
    processBlock (buffer, midi);
    bypassed = false;
}

int RarorAvezaAudioProcessor::samplesToNextControlPoint() const noexcept
{
    return controlBlockSamples - (int) (samplesSincePrepare % controlBlockSamples);
}

void RarorAvezaAudioProcessor::startControlBlock() noexcept
{
    readControlValues();

    // The voices that come into use hear this control block's values with the others.
    setNumVoices();
    pushParametersToVoices (controlBlockSamples);
    applyArpeggiatorSettings();
    startOutputControlBlock (controlBlockSamples);
}

void RarorAvezaAudioProcessor::readControlValues() noexcept
{
    for (int i = 0; i < numParameters; ++i)
        controlValues[(size_t) i] = getRawValue (i);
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

        // A wheel acts from its own sample: everything before it is rendered first.
        if (isWheel (event))
        {
            renderPart (buffer, from, event.samplePosition, toControlBlock);
            from = event.samplePosition;
            handleControllerMessages (event);
        }

        stretchEvents.addEvent (event.data, event.numBytes, event.samplePosition + toControlBlock);
    }

    renderPart (buffer, from, end, toControlBlock);
}

void RarorAvezaAudioProcessor::renderPart (juce::AudioBuffer<float>& buffer, int from, int to, int toControlBlock)
{
    const int numSamples = to - from;

    // Events at the end of a part wait for the samples they start.
    if (numSamples <= 0)
        return;

    const int position = from + toControlBlock;
    renderVoices (from, numSamples, position);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, from, controlBlockBuffer, std::min (channel, controlBlockBuffer.getNumChannels() - 1),
                         position, numSamples);

    silenceFaultyVoices (buffer, from, numSamples);
    processOutputStretch (buffer, from, numSamples, position);
}

void RarorAvezaAudioProcessor::renderVoices (int from, int numSamples, int firstSample)
{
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
    arpeggiator.setBlockSettings (controlValue (param::arpon) > 0.0f, controlValue (param::arpmode), controlValue (param::arpVelo),
                                  controlValue (param::arpmult), controlValue (param::arpshift),
                                  controlValue (param::arpjump), controlValue (param::arprate));

    // The notes it left sounding go to the synthesiser at once.
    if (wasOn && ! arpeggiator.isOn())
        arpeggiator.followWhileOff (juce::MidiBuffer(), true, [this] (const juce::MidiMessage& noteOff) { synth.handleMidiEvent (noteOff); });
}

void RarorAvezaAudioProcessor::runTransportAndArpeggiator (int numSamples, juce::MidiBuffer& midi)
{
    readControlValues();
    applyArpeggiatorSettings();
    readTransport();

    if (arpeggiator.isOn())
        arpeggiator.processBlock (numSamples, midi, transport);
    else
        arpeggiator.followWhileOff (midi, false, [] (const juce::MidiMessage&) {});
}

void RarorAvezaAudioProcessor::processOutputStages (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    readControlValues();
    startOutputControlBlock (numSamples);
    processOutputStretch (buffer, 0, numSamples, 0);
}

void RarorAvezaAudioProcessor::startOutputControlBlock (int length) noexcept
{
    const float effectOn = controlValue (param::fxon) > 0.0f ? 1.0f : 0.0f;

    // The first block after prepare takes the switch as it stands; later it crossfades.
    if (spaceEffectFadeSettled)
        spaceEffectFade.setTargetValue (effectOn);
    else
        spaceEffectFade.setCurrentAndTargetValue (effectOn);

    spaceEffectFadeSettled = true;
    spaceEffectOn = effectOn > 0.0f || spaceEffectFade.getCurrentValue() > 0.0f;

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

    // The last guard: the host never receives a sample that is not finite, and a stage that
    // made one starts again from silence.
    if (zeroNonFinite (buffer, start, numSamples))
    {
        outputStage.clearRunningState();
        shimmerDelay.clearRunningState();
    }

    advanceDisplayLfo (numSamples);
}

//==============================================================================
void RarorAvezaAudioProcessor::setNumVoices()
{
    const juce::ScopedLock countLock (voiceCountLock);

    const int voices = (int) controlValue (param::numvoices);
    const int poolSize = poolVoicesPerVoice * voices;
    const bool mono = voices == 1;

    if (poolSize == synth.getNumVoices() && voices == synth.voiceLimit && mono == synth.isMono())
        return;

    // The notes that still fit sound on untouched; the others end with the quick release of a
    // stolen voice, on voices that stay in the list until they are silent.
    const bool limitChanged = voices != synth.voiceLimit || mono != synth.isMono();
    synth.voiceLimit = voices;
    synth.setMono (mono);

    const int before = synth.getNumVoices();
    const int inUse = synth.resizeVoicesInUse (poolSize);

    if (inUse > before)
        prepareVoices (getSampleRate(), preparedBlockSize, mono, (size_t) before, (size_t) inUse);

    if (limitChanged)
    {
        forEachVoice ([mono] (SynthVoiceMPE& voice) { voice.setGlide (mono); });
        synth.endNotesThatNoLongerFit (poolSize);
    }
}

VoiceParameters RarorAvezaAudioProcessor::controlVoiceParameters() const noexcept
{
    return readVoiceParameters ([this] (int index) { return controlValue (index); });
}

void RarorAvezaAudioProcessor::pushParametersToVoices (int numSamples) noexcept
{
    const auto p = controlVoiceParameters();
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
        const int target = juce::jlimit (0, numParameters - 1, juce::roundToInt (controlValue (param::mwtarget)));
        getParameterObject (target).setValueNotifyingHost (wheel);
        controlValues[(size_t) target] = getRawValue (target);
        applyWheelMove (target);
    }
    else if (status == 0xE0 && event.numBytes >= 3)
    {
        const int wheel = data[2] * 128 + data[1];
        forEachVoice ([wheel] (SynthVoiceMPE& voice) { voice.pitchBendRatio (wheel); });
    }
}

void RarorAvezaAudioProcessor::applyWheelMove (int target)
{
    // The rest of the control block's values stand: only the stage that reads the moved one
    // takes it, from this sample on.
    if (const auto setter = voiceSetterOf (target); setter != VoiceSetter::none)
    {
        const auto p = controlVoiceParameters();
        forEachVoice ([&p, setter] (SynthVoiceMPE& voice) { voice.applyMove (p, setter, controlBlockSamples); });
    }

    if (target >= param::arprate && target <= param::arpon)
        applyArpeggiatorSettings();

    if (target >= param::delay && target <= param::fxsync && spaceEffectOn)
        setSpaceEffectSettings();

    if (target == param::lfowave || target == param::lforate)
        setDisplayLfoSettings();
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
    const float mod = controlValue (param::mod);
    const float delay = controlValue (param::delay);
    const float shim = controlValue (param::shimmer);

    fx.setMix (controlValue (param::mix));
    fx.setModDepth (mod * modDepthPerMod + leastModDepth);

    if (fx.modLfo1 != nullptr && fx.modLfo2 != nullptr)
    {
        fx.modLfo1->setLfoFrequency ((mod + 1.0f) * ShimmerDelay::modLfo1Hz);
        fx.modLfo2->setLfoFrequency ((mod + 1.0f) * ShimmerDelay::modLfo2Hz);
    }

    // The free time applies one block after "fx sync" went off: `synced` is the last block's.
    if (! fx.synced)
        fx.setDelayTime (ShimmerDelay::freeDelaySeconds (delay));

    fx.setFeedback (controlValue (param::regen) * feedbackPerRegen);
    fx.toneCutoff = ShimmerDelay::toneCutoffFor (shim);
    fx.setShimmerAmount (shim);

    // The first time the effect runs after prepare it takes the settings as they stand.
    if (! spaceEffectRan)
        fx.settleGlides();

    spaceEffectRan = true;

    if (controlValue (param::fxsync) > 0.0f)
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
        const float dryLeft = left[i], dryRight = right[i];
        float l = dryLeft, r = dryRight;
        fx.processShimmerDelay ((l + r) * 0.5f, l, r);

        // "fx on" crossfades between the effect's output and the dry signal. The weight is
        // taken at every sample, so a fade that ends inside a stretch leaves the samples that
        // a cut there would.
        const float wet = spaceEffectFade.getNextValue();

        if (wet != 1.0f)
        {
            l = dryLeft + wet * (l - dryLeft);
            r = dryRight + wet * (r - dryRight);
        }

        left[i] = l;
        right[i] = r;
    }
}

void RarorAvezaAudioProcessor::silenceFaultyVoices (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    // A voice that went non-finite ends its note and clears its state, so that the next note
    // sounds; its samples are taken out before the effect and the output filters, whose
    // recursions would keep them for good.
    if (zeroNonFinite (buffer, start, numSamples))
        forEachVoice ([] (SynthVoiceMPE& voice) { voice.silenceIfNotFinite(); });
}

void RarorAvezaAudioProcessor::applyBypassFade (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    bypassFade.setTargetValue (bypassed ? 0.0f : 1.0f);

    if (! bypassFade.isSmoothing())
    {
        if (bypassFade.getCurrentValue() == 0.0f)
            buffer.clear (0, numSamples);

        return;
    }

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = bypassFade.getNextValue();

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            channels[channel][i] *= g;
    }
}

OutputStage::Settings RarorAvezaAudioProcessor::outputStageSettings() const noexcept
{
    const float highPassHz = controlValue (param::hphertz);

    return { getParameterObject (param::hphertz).convertTo0to1 (highPassHz),
             controlValue (param::nfon) > 0.0f,
             controlValue (param::nfhertz),
             highPassHz,
             controlValue (param::volume2),
             getSampleRate() };
}

void RarorAvezaAudioProcessor::setDisplayLfoSettings() noexcept
{
    displayLfo.setLfoFrequency (LFO::rateToHz (controlValue (param::lforate)));
    displayLfoShape = displayShapeOf (controlValue (param::lfowave));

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
