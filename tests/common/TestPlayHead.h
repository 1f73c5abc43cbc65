#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nemora::test
{
/** A host transport that tests set by hand: tempo, playing state and position, advanced block
    by block as a host would. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    TestPlayHead (double bpmToUse = 120.0, bool isPlaying = true)
    {
        info.setBpm (bpmToUse);
        info.setIsPlaying (isPlaying);
        info.setTimeInSamples (0);
        info.setPpqPosition (0.0);
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        return info;
    }

    void setBpm (double bpm) { info.setBpm (bpm); }
    void setPlaying (bool isPlaying) { info.setIsPlaying (isPlaying); }

    /** Moves the position on by one block (only while playing, as hosts do). */
    void advance (int numSamples, double sampleRate)
    {
        if (! info.getIsPlaying())
            return;

        info.setTimeInSamples (*info.getTimeInSamples() + numSamples);
        const double bpm = info.getBpm().orFallback (120.0);
        info.setPpqPosition (*info.getPpqPosition() + numSamples / sampleRate * bpm / 60.0);
    }

    PositionInfo info;

    /** False: the host answers without position information. */
    bool hasPosition = true;
};
} // namespace nemora::test
