/*
 * Sets up a held carrier sweep, renders one note of it and measures how long the sweep lasted from
 * the audio. Callers set two instances with setCarrierSweep, one swept and one held at 0 ST,
 * render each with renderSweepNote at the same rate, then pass both renders to
 * measuredSweepSamples, which compares their rising zero crossings.
 */
#include "SweepMeasure.h"

#include "BlockRender.h"
#include "engine/parameters/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nemora::host
{
namespace
{
/** The times (in samples, interpolated) at which the left channel rises through zero. */
std::vector<double> risingZeroCrossings (const juce::AudioBuffer<float>& audio)
{
    std::vector<double> crossings;
    const auto* x = audio.getReadPointer (0);

    // Linear interpolation between the two samples: for x[i-1] = -0.25 and x[i] = 0.75 the
    // crossing lands at (i - 1) + 0.25.
    for (int i = 1; i < audio.getNumSamples(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            crossings.push_back ((i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]));

    return crossings;
}
} // namespace

void setCarrierSweep (juce::AudioPluginInstance& plugin, float startSemitones)
{
    setParameter (plugin, param::md1, 1.0f);
    setParameter (plugin, param::hr1, 0.0f);
    setParameter (plugin, param::pl1, 0.0f);
    setParameter (plugin, param::sustain1, 1.0f);
    // Maps -36 ST to 0 and 0 ST to 0.5.
    setParameter (plugin, param::ps1, (startSemitones + 36.0f) / 72.0f);
    setParameter (plugin, param::pe1, 0.5f);
}

juce::AudioBuffer<float> renderSweepNote (juce::AudioPluginInstance& plugin, double sampleRate, double seconds)
{
    constexpr int blockSize = 512, noteAt = 1024;
    // 44100 Hz for 0.6 s gives 26460 samples, truncated toward zero.
    const auto length = (int) (sampleRate * seconds);
    return renderBlocks (plugin, length, blockSize, [] (int) { return blockSize; },
                         { { noteAt, juce::MidiMessage::noteOn (1, sweepNote, (juce::uint8) 100) } });
}

double measuredSweepSamples (const juce::AudioBuffer<float>& swept, const juce::AudioBuffer<float>& held)
{
    const auto a = risingZeroCrossings (swept), b = risingZeroCrossings (held);

    if (a.empty() || b.empty())
        return 0.0;

    // Both lists are non-empty here, so subtracting one cannot wrap.
    const auto last = std::min (a.size(), b.size()) - 1;
    const auto octaves = sweepSemitones / 12.0;
    // For 36 ST the share is (1 - 1/8) / (3 ln 2), about 0.421, so the lag is divided by about
    // 0.579.
    const auto share = (1.0 - std::pow (2.0, -octaves)) / (octaves * std::log (2.0));
    return (a[last] - b[last]) / (1.0 - share);
}
} // namespace nemora::host
