#include "plugin/RarorAvezaAudioProcessor.h"

#include "plugin/RarorAvezaAudioProcessorEditor.h"
#include "engine/voice/SynthVoiceMPE.h"
#include "platform/DataFolder.h"
#include "platform/FailureReporter.h"
#include "platform/FileSizeLimit.h"

namespace
{
constexpr int initialVoiceCount = 50;
constexpr int numOutputChannels = 2;

/** "fx on" and the host's bypass crossfade over this time. */
constexpr double switchFadeSeconds = 0.01;

/** The display LFO's random shape starts from this seed at every prepare (far in the generator's
    cycle from the space effect's two, which start at every prepare too). */
constexpr uint32_t displayLfoSeed = 0x6A09E667u;

/** Legacy (non-MPE) mode: a pitch-bend range of 2 semitones on every MIDI channel. */
constexpr int legacyPitchbendRange = 2;
const juce::Range<int> legacyChannels { 1, 17 };
} // namespace

RarorAvezaAudioProcessor::RarorAvezaAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      // No undo manager: the tree writes every parameter change into itself, the host's too;
      // panelUndo stores the panel's moves alone.
      parameters (*this, nullptr, "Nemora", createParameterLayout()),
      presetManager (parameters)
{
    synth.enableLegacyMode (legacyPitchbendRange, legacyChannels);
    synth.setPitchbendTrackingMode (juce::MPEInstrument::allNotesOnChannel);
    synth.reserveInstrumentNotes();

    setPlayConfigDetails (0, numOutputChannels, fallbackSampleRate, initialBlockSize);
    setupDataFolder ("Nemora");

    for (int i = 0; i < numParameters; ++i)
    {
        rawParameterValues[(size_t) i] = parameters.getRawParameterValue (parameterTable[i].id);
        parameterObjects[(size_t) i] = parameters.getParameter (parameterTable[i].id);
        jassert (rawParameterValues[(size_t) i] != nullptr && parameterObjects[(size_t) i] != nullptr);
    }

    controlBlockBuffer.setSize (numOutputChannels, controlBlockSamples);
    // As many events as a piece of the VST3 wrapper's pieces passes at most.
    stretchEvents.ensureSize (quenlor::pieceEventRoom);
    arpEvents.ensureSize (quenlor::pieceEventRoom);

    outputStage.setHighPassRange (getParameterObject (param::hphertz).getNormalisableRange());

    buildVoicePool();
    synth.useVoicesFromPool (initialVoiceCount);
    prepareVoices (getSampleRate(), preparedBlockSize, false, 0, (size_t) initialVoiceCount);
    synth.voiceLimit = initialVoiceCount;
    synth.setVoiceStealingEnabled (true);

    presetManager.scanPresets();
}

RarorAvezaAudioProcessor::~RarorAvezaAudioProcessor() = default;

void RarorAvezaAudioProcessor::setupDataFolder (const juce::String& productName)
{
    dataFolder = quenlor::platform::getProductDataFolder (productName);
    dataFolderPath = dataFolder.getFullPathName();

    const auto result = dataFolder.createDirectory();

    if (result.failed())
        quenlor::FailureReporter::report (dataFolderPath, result.getErrorMessage());

    programName = "no name";
}

void RarorAvezaAudioProcessor::buildVoicePool()
{
    // As many voices as the largest "Voices" asks for; a change of "Voices" on the audio
    // thread then finds every voice built and prepared for the output's channels.
    const auto largestPool = poolVoicesPerVoice * (int) parameterTable[param::numvoices].max;

    for (int i = 0; i < largestPool; ++i)
    {
        auto* voice = new SynthVoiceMPE();
        voice->useNoteSeeds (&noteSeeds);
        synth.addVoiceToPool (voice);
        voicePool.push_back (voice);
    }

    prepareVoices (getSampleRate(), preparedBlockSize, false, 0, voicePool.size());

    voiceLanes.prepare (largestPool, preparedBlockSize);
    synth.setSubBlockRenderer (&voiceLanes);
}

void RarorAvezaAudioProcessor::prepareVoices (double sampleRate, int samplesPerBlock, bool glideOn, size_t from, size_t to)
{
    const auto numChannels = getTotalNumOutputChannels();
    const juce::ScopedLock lock (synth.getVoicesLock());

    for (size_t i = from; i < to; ++i)
        voicePool[i]->prepareVoice (sampleRate, samplesPerBlock, numChannels, glideOn);
}

//==============================================================================
void RarorAvezaAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    setPlayConfigDetails (0, numOutputChannels, sampleRate, samplesPerBlock);
    keyboardState.reset();

    synth.setCurrentPlaybackSampleRate (sampleRate);
    currentSampleRate = sampleRate;
    preparedBlockSize = samplesPerBlock;

    // A render from here starts from silence, on voices as new (a bounce repeats what was
    // played before it).
    synth.restart();
    // The whole pool: the voices not in use are prepared here too, so that taking them into
    // use on the audio thread never has to size their filters.
    prepareVoices (sampleRate, samplesPerBlock, synth.isMono(), 0, voicePool.size());
    synth.enableLegacyMode (legacyPitchbendRange, legacyChannels);
    synth.reserveInstrumentNotes();

    outputStage.prepare (sampleRate, samplesPerBlock);
    spaceEffectFade.reset ((int) std::floor (switchFadeSeconds * sampleRate));
    spaceEffectFadeSettled = spaceEffectRan = false;
    bypassFade.reset ((int) std::floor (switchFadeSeconds * sampleRate));

    {
        const juce::ScopedLock lock (synth.getVoicesLock());
        voiceLanes.prepare ((int) voicePool.size(), std::max (samplesPerBlock, initialBlockSize));
    }
    shimmerDelay.prepareShimmerDelay ((float) sampleRate);
    displayLfo.setLfoSampleRate ((float) sampleRate);
    arpeggiator.prepare (sampleRate);
    samplesSincePrepare = 0;

    // Every random draw comes from a generator of its own, seeded here and at the note starts
    // from seeds restarted here, so that a render from here on does not depend on where the
    // host cuts its blocks, and the same notes render the same samples every time.
    displayLfo.seedRandom (displayLfoSeed);
    noteSeeds.restart();
}

void RarorAvezaAudioProcessor::releaseResources()
{
    keyboardState.reset();
    shimmerDelay.clearRunningState();
}

//==============================================================================
juce::AudioProcessorEditor* RarorAvezaAudioProcessor::createEditor()
{
    return new RarorAvezaAudioProcessorEditor (*this);
}

void RarorAvezaAudioProcessor::setCurrentProgram (int)
{
    updateHostDisplay();
}

bool RarorAvezaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (! layouts.inputBuses.isEmpty())
        return false;

    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

const juce::String RarorAvezaAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String RarorAvezaAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The standalone program is ours: a file-size limit fails a save, which says so.
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
        quenlor::platform::letWritesPastTheFileSizeLimitFail();

    return new RarorAvezaAudioProcessor();
}
