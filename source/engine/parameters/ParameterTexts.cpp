#include "engine/parameters/ParameterTexts.h"

#include "engine/parameters/ParameterTable.h"
#include "engine/parameters/SweepLength.h"
#include "engine/voice/PitchRatioTable.h"

#include <cmath>
#include <limits>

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

std::optional<double> inUnit (const juce::String& unit, const char* expected, double value)
{
    if (! unit.equalsIgnoreCase (expected))
        return std::nullopt;

    return value;
}

/** The exponent of `number` as a power of `base`; below the range (clamped by the caller) for
    numbers that are not above 0. */
double logarithmOf (double number, double base)
{
    if (! (number > 0.0))
        return -std::numeric_limits<double>::infinity();

    return std::log (number) / std::log (base);
}

/** The rate of the voices as they hold it, for the "Time" texts; a processor never prepared
    at a rate above 0 is read at 1 Hz, so that the text never divides by 0. */
float voiceRate (double sampleRate)
{
    return (float) juce::jmax (1.0, sampleRate);
}

constexpr int numPitchRows = (int) std::size (pitchRatioTable);
constexpr int numDivisions = 10;

/** The tempo division that a number names as a musician types it: the number is the note value
    ("8" an eighth, "16" a sixteenth), the unit the kind ("T" triplet, "D" dotted, nothing
    straight), so "8", "16T" and "32d" name 1/8, 1/16T and 1/32D. Nothing for a number that is
    no note value of a division ("3", "0.5", "64", "1e309"). */
std::optional<int> divisionNamed (double number, const juce::String& unit)
{
    // Note values are whole numbers; the bound keeps the cast below in range.
    if (! (number >= 1.0 && number <= 1024.0) || number != std::floor (number))
        return std::nullopt;

    const auto label = "1/" + juce::String ((int) number) + unit;

    for (int division = 0; division < numDivisions; ++division)
        if (divisionLabel ((float) division).equalsIgnoreCase (label))
            return division;

    return std::nullopt;
}

/** A value of the synced "delay" that shows division `division`: the middle of its span of v
    (floor (9 v)), or the top, which alone shows the last one. */
float syncedDelayValue (int division)
{
    return division < numDivisions - 1 ? ((float) division + 0.5f) / 9.0f : 1.0f;
}
} // namespace

juce::String semitoneText (float v)
{
    return juce::String (72.0f * v - 36.0f, 2) + " ST";
}

juce::String sweepTimeText (float v, double sampleRate)
{
    // The sweep's length as the voice counts it at its rate, whole milliseconds (the fraction
    // dropped); worked out in double, so that a length of exactly 64 ms reads "64 ms".
    const auto s = voiceRate (sampleRate);
    return juce::String ((int) ((double) SweepLength::samples (v, s) * 1000.0 / (double) s)) + " ms";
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

//==============================================================================
std::optional<double> semitoneValue (double number, const juce::String& unit)
{
    return inUnit (unit, "ST", (number + 36.0) / 72.0);
}

std::optional<double> sweepTimeValue (double number, const juce::String& unit, double sampleRate)
{
    // The text's time is the sweep's length, (s k v^3 + shortest) / s seconds.
    const auto s = (double) voiceRate (sampleRate);
    return inUnit (unit, "ms", std::cbrt ((number / 1000.0 * s - SweepLength::shortestSamples) / (s * SweepLength::timeScale)));
}

std::optional<double> widthValue (double number, const juce::String& unit)
{
    return inUnit (unit, "%", std::sqrt (juce::jmax (0.0, number) / 1000.0));
}

std::optional<double> pitchValue (double number, const juce::String& unit, float pitchTrack)
{
    switch (juce::roundToInt (pitchTrack))
    {
        case 1:
            return inUnit (unit, "ST", (number + 12.0) / 24.0);

        case 2:
        {
            // Held within the table's ratios first: far beyond them every ratio lies equally far
            // away in a double (1e17 - 7 is 1e17 - 1/6), and the first row would win.
            const auto ratio = juce::jlimit (pitchRatioTable[0].ratio, pitchRatioTable[numPitchRows - 1].ratio, number);
            int nearest = 0;

            for (int row = 1; row < numPitchRows; ++row)
                if (std::abs (pitchRatioTable[row].ratio - ratio) < std::abs (pitchRatioTable[nearest].ratio - ratio))
                    nearest = row;

            return inUnit (unit, "xP", nearest / 11.0);
        }

        default:
            return inUnit (unit, "Hz", logarithmOf (number / 10.0, 1600.0));
    }
}

std::optional<double> envelopeTimeValue (double number, const juce::String& unit)
{
    if (unit.equalsIgnoreCase ("s"))
        return number;

    return inUnit (unit, "ms", number / 1000.0);
}

std::optional<double> sustainValue (double number, const juce::String& unit)
{
    return inUnit (unit, "lvl", number / 100.0);
}

std::optional<double> velocityValue (double number, const juce::String& unit)
{
    return inUnit (unit, "", number / 10.0);
}

std::optional<double> gainValue (double number, const juce::String& unit)
{
    return inUnit (unit.isEmpty() ? juce::String ("dB") : unit, "dB", std::pow (10.0, number / 20.0));
}

std::optional<double> swingValue (double number, const juce::String& unit)
{
    return inUnit (unit, "%", number);
}

std::optional<double> lfoRateValue (double number, const juce::String& unit)
{
    return inUnit (unit, "Hz", logarithmOf (number / 0.1, 100.0));
}

std::optional<double> arpRateValue (double number, const juce::String& unit)
{
    return divisionNamed (number, unit);
}

std::optional<double> delayValue (double number, const juce::String& unit, float fxSync,
                                  double shortestSeconds, double spanSeconds)
{
    if (fxSync > 0.0f)
    {
        if (const auto division = divisionNamed (number, unit))
            return syncedDelayValue (*division);

        return std::nullopt;
    }

    return inUnit (unit, "ms", (number / 1000.0 - shortestSeconds) / spanSeconds);
}

std::optional<double> beatingValue (double number, const juce::String& unit)
{
    return inUnit (unit, "", number / 10000.0);
}

std::optional<double> plainValue (double number, const juce::String& unit)
{
    return inUnit (unit, "", number);
}

std::vector<float> pitchNamedValues (float pitchTrack)
{
    std::vector<float> values;

    if (juce::roundToInt (pitchTrack) == 2)
        for (int row = 0; row < numPitchRows; ++row)
            values.push_back ((float) row / 11.0f);

    return values;
}

std::vector<float> delayNamedValues (float fxSync)
{
    std::vector<float> values;

    if (fxSync > 0.0f)
        for (int division = 0; division < numDivisions; ++division)
            values.push_back (syncedDelayValue (division));

    return values;
}
} // namespace ParameterTexts
