#include "engine/processor/RarorAvezaAudioProcessor.h"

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
/** Replaces every sample that is not finite by 0; returns whether there was one. */
bool zeroNonFinite (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    bool found = false;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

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

    setNumVoices();
    pushParametersToVoices (numSamples);
    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);

    // The wheels first: the mod wheel may switch the arpeggiator, which decides where the
    // block's notes go.
    for (const auto event : midi)
        if (event.samplePosition >= 0)
            handleControllerMessages (event);

    // Every event reaches the synthesiser exactly once. With the arpeggiator off that is in
    // renderBlock, at the event's sample position. With it on, the played notes reach the
    // synthesiser here, because the arpeggiator then takes them out of the buffer. The switch
    // is read once, after the block's controllers, so that a key pressed in the block that
    // turns it on is arpeggiated, and both stages agree on it.
    const bool arpeggiatorOn = getRawValue (param::arpon) > 0.0f;

    if (arpeggiatorOn)
        for (const auto event : midi)
            if (event.samplePosition >= 0)
                synth.handleMidiEvent (event.getMessage());

    runTransportAndArpeggiator (numSamples, midi, arpeggiatorOn);

    synth.renderBlock (buffer, midi, numSamples);
    midi.clear();
    silenceFaultyVoices (buffer, numSamples);

    processOutputStages (buffer, numSamples);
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

void RarorAvezaAudioProcessor::runTransportAndArpeggiator (int numSamples, juce::MidiBuffer& midi)
{
    runTransportAndArpeggiator (numSamples, midi, getRawValue (param::arpon) > 0.0f);
}

void RarorAvezaAudioProcessor::runTransportAndArpeggiator (int numSamples, juce::MidiBuffer& midi, bool arpeggiatorOn)
{
    const bool wasOn = arpeggiator.isOn();
    arpeggiator.setBlockSettings (arpeggiatorOn, getRawValue (param::arpmode), getRawValue (param::arpVelo),
                                  getRawValue (param::arpmult), getRawValue (param::arpshift),
                                  getRawValue (param::arpjump), getRawValue (param::arprate));
    readTransport();

    if (arpeggiator.isOn())
    {
        arpeggiator.processBlock (numSamples, midi, transport);
        return;
    }

    // The notes it left sounding go to the synthesiser at once, ahead of this block's events.
    arpeggiator.followWhileOff (midi, wasOn, [this] (const juce::MidiMessage& noteOff) { synth.handleMidiEvent (noteOff); });
}

void RarorAvezaAudioProcessor::processOutputStages (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const float effectOn = getRawValue (param::fxon) > 0.0f ? 1.0f : 0.0f;

    // The first block after prepare takes the switch as it stands; later it crossfades.
    if (spaceEffectFadeSettled)
        spaceEffectFade.setTargetValue (effectOn);
    else
        spaceEffectFade.setCurrentAndTargetValue (effectOn);

    spaceEffectFadeSettled = true;

    if (effectOn > 0.0f || spaceEffectFade.getCurrentValue() > 0.0f)
        runSpaceEffect (buffer, numSamples);

    outputStage.process (buffer, numSamples, outputStageSettings(), outputLevel);

    // The last guard: the host never receives a sample that is not finite, and a stage that
    // made one starts again from silence.
    if (zeroNonFinite (buffer, numSamples))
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

    const int voices = (int) getRawValue (param::numvoices);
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
void RarorAvezaAudioProcessor::runSpaceEffect (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto& fx = shimmerDelay;
    const float mod = getRawValue (param::mod);
    const float delay = getRawValue (param::delay);
    const float shim = getRawValue (param::shimmer);

    fx.setMix (getRawValue (param::mix));
    fx.setModDepth (mod * modDepthPerMod + leastModDepth);

    if (fx.modLfo1 != nullptr && fx.modLfo2 != nullptr)
    {
        fx.modLfo1->setLfoFrequency ((mod + 1.0f) * ShimmerDelay::modLfo1Hz);
        fx.modLfo2->setLfoFrequency ((mod + 1.0f) * ShimmerDelay::modLfo2Hz);
    }

    // The free time applies one block after "fx sync" went off: `synced` is the last block's.
    if (! fx.synced)
        fx.setDelayTime (ShimmerDelay::freeDelaySeconds (delay));

    fx.feedback = getRawValue (param::regen) * feedbackPerRegen;
    fx.toneCutoff = ShimmerDelay::toneCutoffFor (shim);
    fx.setShimmerAmount (shim);

    // The first time the effect runs after prepare it takes the settings as they stand.
    if (! spaceEffectRan)
        fx.settleGlides();

    spaceEffectRan = true;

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

    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    const bool fading = spaceEffectFade.isSmoothing();

    for (int i = 0; i < numSamples; ++i)
    {
        const float dryLeft = left[i], dryRight = right[i];
        float l = dryLeft, r = dryRight;
        fx.processShimmerDelay ((l + r) * 0.5f, l, r);

        // "fx on" crossfades between the effect's output and the dry signal.
        if (fading)
        {
            const float wet = spaceEffectFade.getNextValue();
            l = dryLeft + wet * (l - dryLeft);
            r = dryRight + wet * (r - dryRight);
        }

        left[i] = l;
        right[i] = r;
    }
}


void RarorAvezaAudioProcessor::silenceFaultyVoices (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // A voice that went non-finite ends its note and clears its state, so that the next note
    // sounds; its samples of this block are taken out before the effect and the output filters,
    // whose recursions would keep them for good.
    if (zeroNonFinite (buffer, numSamples))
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
    const float highPassHz = getRawValue (param::hphertz);

    return { getParameterObject (param::hphertz).convertTo0to1 (highPassHz),
             getRawValue (param::nfon) > 0.0f,
             getRawValue (param::nfhertz),
             highPassHz,
             getRawValue (param::volume2),
             getSampleRate() };
}

void RarorAvezaAudioProcessor::advanceDisplayLfo (int numSamples) noexcept
{
    displayLfo.setLfoFrequency (LFO::rateToHz (getRawValue (param::lforate)));

    const int shape = displayShapeOf (getRawValue (param::lfowave));

    if (shape < 0)
    {
        lfoDisplayValue.store (0.0f);
        return;
    }

    // Refill the table only when the shape changes: the table is the same every time.
    if (displayLfo.getShape() != shape)
        displayLfo.setLfoShape (shape);

    for (int i = 0; i < numSamples; ++i)
        lfoDisplayValue.store (displayLfo.tickLfo());
}
