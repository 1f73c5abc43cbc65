#include "engine/parameters/ParameterTextReader.h"

#include <cmath>
#include <limits>

namespace ParameterTexts
{
namespace
{
bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

/** The position after the digits from `i`. */
int skipDigits (const juce::String& text, int i)
{
    while (i < text.length() && isDigit (text[i]))
        ++i;

    return i;
}

bool matches (const juce::String& shown, const juce::String& typed, const juce::String& unitShown)
{
    const auto text = shown.trim();
    return text.equalsIgnoreCase (typed) || (unitShown.isNotEmpty() && text.equalsIgnoreCase (typed + " " + unitShown));
}

/** Every step of a stepped parameter that is not too fine to walk, then the named values. */
std::vector<float> valuesWithTexts (const TextReading& reading, const juce::NormalisableRange<float>& range)
{
    std::vector<float> values;
    const int steps = range.interval > 0.0f ? juce::roundToInt ((range.end - range.start) / range.interval) : 0;

    if (steps > 0 && steps <= mostStepsWalked)
        for (int step = 0; step <= steps; ++step)
            values.push_back (range.snapToLegalValue (range.start + (float) step * range.interval));

    if (reading.namedValues != nullptr)
        for (auto value : reading.namedValues())
            values.push_back (value);

    return values;
}

/** `value` when it shows `wanted`; else the nearest value found that shows it, looking ever
    further away on both sides (1, 2, 4 ... units in the last place): the value a number names
    may lie an ulp across the edge of its text, where a text drops its fraction or a rounding
    meets the range's float steps ("-0.00" lies just below 0). */
float nearbyValueShowing (float value, const juce::String& wanted, const TextReading& reading,
                          const juce::NormalisableRange<float>& range)
{
    const auto shows = [&] (float v) { return reading.shownText (v).trim().equalsIgnoreCase (wanted); };

    if (shows (value))
        return value;

    const auto infinity = std::numeric_limits<float>::infinity();
    const auto ulp = (double) juce::jmax (std::nextafter (value, infinity) - value, value - std::nextafter (value, -infinity));

    for (int doubling = 0; doubling < 32; ++doubling)
        for (auto direction : { 1.0, -1.0 })
        {
            const auto v = (float) ((double) value + direction * ulp * std::ldexp (1.0, doubling));

            if (v >= range.start && v <= range.end && shows (v))
                return v;
        }

    return value;
}
} // namespace

std::optional<TypedNumber> parseTypedNumber (const juce::String& text)
{
    const auto t = text.trim();
    int i = 0;

    if (t[i] == '+' || t[i] == '-')
        ++i;

    const auto integerEnd = skipDigits (t, i);
    auto end = integerEnd;

    if (t[end] == '.' || t[end] == ',')
        end = skipDigits (t, end + 1);

    if (integerEnd == i && end <= integerEnd + 1) // no digit before or after the point
        return std::nullopt;

    if (t[end] == 'e' || t[end] == 'E')
    {
        auto exponent = end + 1;

        if (t[exponent] == '+' || t[exponent] == '-')
            ++exponent;

        if (isDigit (t[exponent]))
            end = skipDigits (t, exponent);
    }

    const auto digits = t.substring (0, end).replaceCharacter (',', '.');
    return TypedNumber { digits.getDoubleValue(), digits, t.substring (end).trim() };
}

juce::String unitOf (const juce::String& shownText)
{
    const auto text = shownText.trim();
    const auto lastSpace = text.lastIndexOfAnyOf (" \t");

    if (lastSpace < 0)
        return {};

    const auto word = text.substring (lastSpace + 1);
    return word.containsAnyOf ("0123456789") ? juce::String() : word;
}

std::optional<float> readTypedText (const juce::String& typed, const TextReading& reading,
                                    const juce::NormalisableRange<float>& range, float current)
{
    const auto text = typed.trim();

    if (text.isEmpty() || reading.valueOfNumber == nullptr)
        return std::nullopt;

    const auto unitShown = reading.shownText != nullptr ? unitOf (reading.shownText (current)) : juce::String();

    const auto valueShowingText = [&]() -> std::optional<float>
    {
        if (reading.shownText != nullptr)
            for (auto value : valuesWithTexts (reading, range))
                if (matches (reading.shownText (value), text, unitShown))
                    return value;

        return std::nullopt;
    };

    const auto parsed = parseTypedNumber (text);

    if (! parsed.has_value() || ! std::isfinite (parsed->number))
        return valueShowingText(); // names ("1/4", "random", "off"); nothing for "nan", "inf"

    const auto unit = parsed->unit.isEmpty() ? unitShown : parsed->unit;
    const auto named = reading.valueOfNumber (parsed->number, unit);

    if (! named.has_value() || std::isnan (*named))
        return valueShowingText(); // "1/16T", "1/3 xP": a number followed by more than a unit

    // A finite number that names a value beyond the range (10^(1000/20)) is clamped with it.
    const auto value = range.snapToLegalValue ((float) juce::jlimit ((double) range.start, (double) range.end, *named));

    if (reading.shownText == nullptr)
        return value;

    // The value the number names, when it shows the text typed. Where its text rounds the
    // other way (a step of "Gain" between -6.0 and -6.1 dB), a step that shows the text; on a
    // continuous range, the nearest value that shows it.
    const auto wanted = parsed->digits + (unit.isEmpty() ? juce::String() : " " + unit);

    if (matches (reading.shownText (value), wanted, {}))
        return value;

    if (const auto shown = valueShowingText())
        return shown;

    return range.interval > 0.0f ? value : nearbyValueShowing (value, wanted, reading, range);
}
} // namespace ParameterTexts
