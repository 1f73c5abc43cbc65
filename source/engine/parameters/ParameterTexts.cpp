#include "engine/parameters/ParameterTexts.h"

#include "engine/parameters/ParameterTable.h"
#include "engine/voice/PitchRatioTable.h"

#include <cmath>

namespace ParameterTexts
{
namespace
{
juce::String labelOf (int index, std::initializer_list<const char*> labels)
{
    if (index < 0 || index >= (int) labels.size())
        return " ";

    return labels.begin()[index];
}

juce::String divisionLabel (float index)
{
    juce::String label;
    tempoDivisionFromIndex (index, label);
    return label;
}
} // namespace

juce::String semitoneText (float v)
{
    return juce::String (72.0f * v - 36.0f, 2) + " ST";
}

juce::String sweepTimeText (float v, double sampleRate)
{
    const auto s = (float) (sampleRate + 0.001);
    return juce::String ((int) ((s * 6.3f * v * v * v + 128.0f) / s * 1000.0f)) + " ms";
}

juce::String widthText (float v)
{
    return juce::String ((int) (1000.0f * v * v)) + " %";
}

juce::String pitchText (float v, float pitchTrack)
{
    switch (juce::roundToInt (pitchTrack))
    {
        case 1:
            return juce::String (24.0f * v - 12.0f, 2) + " ST";

        case 2:
        {
            // The nudge, in double (in float it would vanish), takes a half up to the next row.
            const auto row = juce::roundToInt (11.0f * v + 1.5e-8);
            if (row < 0 || row > 11)
                return {};
            return juce::String (pitchRatioTable[row].label) + " xP";
        }

        default:
            return juce::String ((int) (10.0f * std::pow (1600.0f, v) + 0.5f)) + " Hz";
    }
}

juce::String envelopeTimeText (float v)
{
    if (1000.0f * v >= 1000.0f)
        return juce::String (v, 1) + " s";

    return juce::String ((int) (1000.0f * v + 0.5f)) + " ms";
}

juce::String sustainText (float v)
{
    return juce::String ((int) (100.0f * v)) + " lvl";
}

juce::String velocityText (float v)
{
    return juce::String ((int) (10.0f * v));
}

juce::String gainText (float v)
{
    if (v > 0.0f)
        return juce::String (juce::jmax (20.0f * std::log10 (v), -100.0f), 1) + " dB";

    return "off";
}

juce::String bandFilterText (float v)
{
    return labelOf ((int) (4.0f * v), { "off", "type 1", "type 2", "type 3", "type 4" });
}

juce::String arpRateText (float v)
{
    return divisionLabel (v);
}

juce::String swingText (float v)
{
    return juce::String (v > 0.0f ? "+" : " ") + juce::String ((int) v) + " %";
}

juce::String lfoWaveText (float v)
{
    return labelOf ((int) (4.0f * v), { "off", "sinus", "triangle", "square", "random" });
}

juce::String lfoRateText (float v)
{
    return juce::String (0.1 * std::pow (100.0, (double) v), 2) + " Hz";
}

juce::String delayText (float v, float fxSync, float freeSeconds)
{
    if (fxSync > 0.0f)
        return divisionLabel (std::floor (9.0f * v));

    return juce::String ((int) (freeSeconds * 1000.0f + 0.5f)) + " ms";
}

juce::String beatingText (float v)
{
    return juce::String (10000.0f * v, 2);
}
} // namespace ParameterTexts
