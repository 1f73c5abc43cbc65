#include "engine/processor/RarorAvezaAudioProcessor.h"
#include "engine/dsp/SampleFunctions.h"
#include "engine/voice/SynthVoiceMPE.h"

void RarorAvezaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    setNumVoices();
    pushParametersToVoices();
    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);

    // Every event reaches the synthesiser exactly once. With the arpeggiator off that is in
    // renderBlock, at the event's sample position; here only the wheels take effect. With it
    // on, the played notes reach the synthesiser here, because the arpeggiator then takes
    // them out of the buffer. The switch is read once, so that both stages agree on it even
    // when it moves during the block.
    const bool arpeggiatorOn = getRawValue (param::arpon) > 0.0f;

    for (const auto event : midi)
        if (event.samplePosition >= 0)
            handleControllerMessages (event, arpeggiatorOn);

    runTransportAndArpeggiator (numSamples, midi, arpeggiatorOn);

    synth.renderBlock (buffer, midi, numSamples);
    midi.clear();

    processOutputStages (buffer, numSamples);
}

void RarorAvezaAudioProcessor::runTransportAndArpeggiator (int numSamples, juce::MidiBuffer& midi)
{
    runTransportAndArpeggiator (numSamples, midi, getRawValue (param::arpon) > 0.0f);
}

void RarorAvezaAudioProcessor::runTransportAndArpeggiator (int numSamples, juce::MidiBuffer& midi, bool arpeggiatorOn)
{
    const bool arpWasOn = arpOn;
    copyArpeggiatorSettings (arpeggiatorOn);
    readTransport();

    if (! arpOn)
    {
        followHeldNotesWhileOff (midi, arpWasOn);
        return;
    }

    if (! transportPlaying)
    {
        processArpeggiator (numSamples, midi);

        if (! heldNotes.isEmpty() && arpMode == 5)
            heldNotes.clearQuick();
    }
    else
    {
        processHostArpeggiator (numSamples, midi);
    }
}

void RarorAvezaAudioProcessor::processOutputStages (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (getRawValue (param::fxon) > 0.0f)
        runSpaceEffect (buffer, numSamples);

    const bool silent = runOutputFilter (buffer);

    // Silence through a meter at rest: the gain, the meter and the clip would leave both as
    // they are, so an idle instrument skips them.
    if (! (silent && outputLevel.load (std::memory_order_relaxed) == 0.0f))
    {
        applyOutputGainAndMeter (buffer, numSamples);

        for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
                samples[i] = hardClip (samples[i]);
        }
    }

    advanceDisplayLfo (numSamples);
}

//==============================================================================
void RarorAvezaAudioProcessor::setNumVoices()
{
    const juce::ScopedLock countLock (voiceCountLock);

    const int voices = (int) getRawValue (param::numvoices);

    if (4 * voices == synth.getNumVoices())
        return;

    // The pool's voices come into use as new ones: every sounding voice is cut, as if the
    // voices had been deleted and built again.
    synth.useVoicesFromPool (4 * voices);

    // The held mono notes belonged to voices that are gone.
    synth.clearNoteStack();
    prepareVoices (getSampleRate(), preparedBlockSize, voices == 1, (size_t) synth.getNumVoices());
    synth.voiceLimit = voices;
    synth.setMono (voices == 1);
}

void RarorAvezaAudioProcessor::pushParametersToVoices() noexcept
{
    const auto p = readVoiceParameters ([this] (int index) { return getRawValue (index); });
    forEachVoice ([&p] (SynthVoiceMPE& voice) { voice.applyParameters (p); });
}

void RarorAvezaAudioProcessor::handleControllerMessages (const juce::MidiMessageMetadata& event, bool forwardToSynth)
{
    const auto* data = event.data;
    const auto status = data[0] & 0xF0;

    if (status == 0xB0 && event.numBytes >= 3 && data[1] == 1)
    {
        const float wheel = (float) data[2] / 127.0f;
        const int target = juce::jlimit (0, numParameters - 1, juce::roundToInt (getRawValue (param::mwtarget)));
        getParameterObject (target).setValueNotifyingHost (wheel);
    }
    else if (status == 0xE0 && event.numBytes >= 3)
    {
        const int wheel = data[2] * 128 + data[1];
        forEachVoice ([wheel] (SynthVoiceMPE& voice) { voice.pitchBendRatio (wheel); });
    }

    if (forwardToSynth)
        synth.handleMidiEvent (event.getMessage());
}

void RarorAvezaAudioProcessor::copyArpeggiatorSettings (bool arpeggiatorOn) noexcept
{
    arpOn = arpeggiatorOn;
    arpMode = (int32_t) getRawValue (param::arpmode);
    arpVelocityPattern = (int32_t) getRawValue (param::arpVelo);
    arpRateMultiplier = getRawValue (param::arpmult);
    arpSwing = getRawValue (param::arpshift) * 0.0001f;
    arpJump = juce::roundToInt (getRawValue (param::arpjump) + 1.5e-8f);
    arpStepMultiplier = tempoDivisionFraction (getRawValue (param::arprate)) / arpRateMultiplier * 16.0;
}

void RarorAvezaAudioProcessor::readTransport() noexcept
{
    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            if (const auto bpm = position->getBpm())
                transportBpm = *bpm;

            if (const auto samples = position->getTimeInSamples())
                transportSamples = *samples;

            if (const auto ppq = position->getPpqPosition())
                transportPpq = *ppq;

            transportPlaying = position->getIsPlaying();
            hostBpm.store ((float) transportBpm);
        }
    }

    hostIsPlaying.store (transportPlaying);

    // Tempi that arrive from outside are used as divisors only when they can divide.
    hostTempo.update (transportBpm);
    internalTempo.update ((double) internalBpm.load());
}

//==============================================================================
void RarorAvezaAudioProcessor::runSpaceEffect (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto& fx = shimmerDelay;
    const float mod = getRawValue (param::mod);
    const float delay = getRawValue (param::delay);
    const float shim = getRawValue (param::shimmer);

    fx.mix = getRawValue (param::mix);
    fx.modDepth = mod * 0.1f + 0.001f;

    if (fx.modLfo1 != nullptr && fx.modLfo2 != nullptr)
    {
        fx.modLfo1->setLfoFrequency ((mod + 1.0f) * 0.5f);
        fx.modLfo2->setLfoFrequency ((mod + 1.0f) * 1.2f);
    }

    if (! fx.synced)
        fx.setDelayTime (delay * 0.19f + 0.01f);

    fx.feedback = getRawValue (param::regen) * 0.9f;
    fx.toneCutoff = (float) (233.0 * std::pow (17.167381974248926, (double) shim));
    fx.shimmerAmount = shim;

    if (getRawValue (param::fxsync) > 0.0f)
    {
        const double bpm = transportPlaying ? hostTempo.get() : internalTempo.get();
        const double t = 240.0 / bpm * tempoDivisionFraction (std::floor (9.0f * delay));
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

    for (int i = 0; i < numSamples; ++i)
    {
        float l = left[i], r = right[i];
        fx.processShimmerDelay ((l + r) * 0.5f, l, r);
        left[i] = l;
        right[i] = r;
    }
}

bool RarorAvezaAudioProcessor::runOutputFilter (juce::AudioBuffer<float>& buffer) noexcept
{
    auto& filter = outputFilter;
    filter.hpAmount = getParameterObject (param::hphertz).convertTo0to1 (getRawValue (param::hphertz));
    filter.notchOn = getRawValue (param::nfon) > 0.0f;
    filter.notchFreq.setTargetValue (getRawValue (param::nfhertz));
    filter.hpFreq.setTargetValue (getRawValue (param::hphertz));
    filter.sampleRate = getSampleRate();

    return filter.processOutputFilter (buffer);
}

void RarorAvezaAudioProcessor::applyOutputGainAndMeter (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const float gain = std::pow (10.0f, getRawValue (param::volume2) / 20.0f);
    buffer.applyGain (0, numSamples, gain);

    if (buffer.getNumChannels() < 2)
        return;

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (1);

    for (int i = 0; i < numSamples; ++i)
        outputLevel.store (levelMeter.processSample (0, (left[i] + right[i]) * 0.5f));
}

void RarorAvezaAudioProcessor::advanceDisplayLfo (int numSamples) noexcept
{
    displayLfo.setLfoFrequency (0.1f * std::pow (100.0f, getRawValue (param::lforate)));

    // "LFO" positions: off, sine, triangle, square, random.
    constexpr int shapeOfWave[] = { -1, LFO::sinus, LFO::triangle, LFO::square, LFO::random };
    const int wave = (int) (4.0f * getRawValue (param::lfowave));
    const int shape = (wave >= 1 && wave <= 4) ? shapeOfWave[wave] : -1;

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
