#pragma once

#include "Vst3HostObjects.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <functional>
#include <vector>

namespace nemora::host
{
/** Drives a loaded plug-in's VST3 audio processor as a VST3 host does, calling its process
    directly: with notes at their own samples and parameter changes as points at their own
    samples inside each block (the framework's own host puts one point per parameter at its
    block's start and passes at most 2048 events a block). */
class DirectHost
{
public:
    explicit DirectHost (juce::AudioPluginInstance& plugin);
    ~DirectHost();

    DirectHost (const DirectHost&) = delete;
    DirectHost& operator= (const DirectHost&) = delete;

    bool isValid() const noexcept { return processor != nullptr; }

    struct Note
    {
        int sample, pitch;
        bool on;
    };

    /** A parameter the host automates: `pointsIn` fills its queue for the block of
        `numSamples` from sample `start` (offsets in the block; no points, no change). */
    struct Automation
    {
        Steinberg::Vst::ParamID id;
        std::function<void (int start, int numSamples, ParameterPoints& queue)> pointsIn;
    };

    /** Renders numSamples in blocks of `blockSize`, each note in the block that holds it, each
        parameter's points as `automation` gives them. Returns the two output channels. */
    juce::AudioBuffer<float> render (int numSamples, int blockSize, const std::vector<Note>& notes,
                                     const std::vector<Automation>& automation = {});

    /** One block of `numSamples` with the given events and parameter changes. */
    void process (int numSamples, EventList& events, Steinberg::Vst::IParameterChanges* changes,
                  std::vector<float>& left, std::vector<float>& right);

    static Steinberg::Vst::Event noteEvent (const Note& note, int offset);

    /** The VST3 ID of one of the plug-in's parameters, as the host knows it. */
    static Steinberg::Vst::ParamID idOf (const juce::AudioProcessorParameter& parameter);

    /** The framework's VST3 wrapper takes MIDI controller `controller` of channel 1 as the
        parameter with this ID (its offset for plug-ins whose parameters are objects, then 130
        numbers a channel). */
    static constexpr Steinberg::Vst::ParamID controllerParameter (int controller)
    {
        return 0x6d636d00u + (Steinberg::Vst::ParamID) controller;
    }

private:
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
};

/** An automation curve of straight lines between breakpoints (sample, normalised value), level
    before the first and after the last, as a host's automation lane holds it. */
struct AutomationCurve
{
    std::vector<std::pair<int, double>> breakpoints;

    double valueAt (int sample) const;

    /** The points a host sends for the block of `numSamples` from `start`, as VST3 asks: the
        breakpoints inside the block, and the curve's value at the block's last sample when the
        curve moves from the last of them (or from the sample before the block) to there. The
        plug-in draws the lines between them. */
    void pointsIn (int start, int numSamples, ParameterPoints& queue) const;

    /** Points every `step` samples of the block from its first, and at its last sample: a host
        that samples the curve densely. */
    void sampledPointsIn (int start, int numSamples, int step, ParameterPoints& queue) const;
};
} // namespace nemora::host
