#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <utility>
#include <vector>

namespace nemora::host
{
/** The pitch of each period of channel 0 (between rising zero crossings, interpolated) in
    semitones against `referenceHz`, at the period's middle (samples). */
inline std::vector<std::pair<double, double>> periodPitches (const juce::AudioBuffer<float>& audio, double sampleRate,
                                                             double referenceHz)
{
    std::vector<std::pair<double, double>> track;
    const auto* x = audio.getReadPointer (0);
    double last = -1.0;

    for (int i = 1; i < audio.getNumSamples(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]);

            if (last >= 0.0)
                track.push_back ({ 0.5 * (at + last), 12.0 * std::log2 (sampleRate / (at - last) / referenceHz) });

            last = at;
        }
    }

    return track;
}
} // namespace nemora::host
