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

    processOutputStages (buffer, numSamples);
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
    if (getRawValue (param::fxon) > 0.0f)
        runSpaceEffect (buffer, numSamples);

    outputStage.process (buffer, numSamples, outputStageSettings(), outputLevel);
    advanceDisplayLfo (numSamples);
}

//==============================================================================
void RarorAvezaAudioProcessor::setNumVoices()
{
    const juce::ScopedLock countLock (voiceCountLock);

    const int voices = (int) getRawValue (param::numvoices);
    const int poolSize = poolVoicesPerVoice * voices;

    if (poolSize == synth.getNumVoices())
        return;

    // The pool's voices come into use as new ones: every sounding voice is cut, as if the
    // voices had been deleted and built again.
    synth.useVoicesFromPool (poolSize);

    // The held mono notes belonged to voices that are gone.
    synth.clearNoteStack();
    prepareVoices (getSampleRate(), preparedBlockSize, voices == 1, (size_t) synth.getNumVoices());
    synth.voiceLimit = voices;
    synth.setMono (voices == 1);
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
