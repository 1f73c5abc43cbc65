#include "engine/parameters/ParameterTextReader.h"

#include <cmath>
#include <limits>
#include <vector>

namespace ParameterTexts
{
namespace
{
bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

/** A text's characters, each reached without a walk from the start, as a String's UTF-8 needs:
    a pasted number of thousands of digits is read in one pass. Past the end it reads 0. */
class Characters
{
public:
    explicit Characters (const juce::String& text)
    {
        for (auto c = text.getCharPointer(); ! c.isEmpty();)
            characters.push_back (c.getAndAdvance());
    }

    juce::juce_wchar operator[] (int i) const noexcept { return i < (int) characters.size() ? characters[(size_t) i] : 0; }

    /** The position after the digits from `i`. */
    int skipDigits (int i) const noexcept
    {
        while (isDigit ((*this)[i]))
            ++i;

        return i;
    }

private:
    std::vector<juce::juce_wchar> characters;
};

constexpr juce::int64 saturatedLimit = 1000000;
/** Beyond this power of ten a double is infinite or zero, and the framework reads it so. */
constexpr juce::int64 outOfRangePower = 400;

/** The whole number that `digits` spell, held at `saturatedLimit` once it would pass it. */
juce::int64 saturatedInteger (const juce::String& digits)
{
    juce::int64 value = 0;

    for (auto c : digits)
        value = juce::jmin (value * 10 + (c - '0'), saturatedLimit);

    return value;
}

/** The value of the mantissa's digits with the point after its first `integerDigits` digits,
    times ten to `exponent`: infinite beyond a double's range, however many digits it takes to
    get there. The framework's reading of a number counts the digits past its first 18 in an
    exponent that it then writes wrongly, so that a number of many digits read as about 1e17;
    here the mantissa is cut to its first 18 significant digits and the power of ten kept
    apart, and the framework reads only that short form. */
double valueOf (bool negative, const juce::String& mantissa, int integerDigits, juce::int64 exponent)
{
    const auto firstSignificant = mantissa.indexOfAnyOf ("123456789");

    if (firstSignificant < 0)
        return 0.0;

    // The value is 0.ddd... x 10^power, with ddd... the significant digits.
    const auto power = juce::jlimit (-outOfRangePower, outOfRangePower,
                                     (juce::int64) (integerDigits - firstSignificant) + exponent);
    const auto shortForm = juce::String (negative ? "-0." : "0.") + mantissa.substring (firstSignificant, firstSignificant + 18)
                           + "e" + juce::String (power);
    return shortForm.getDoubleValue();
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
    const Characters c (t);
    int i = 0;
    const auto negative = c[i] == '-';

    if (c[i] == '+' || c[i] == '-')
        ++i;

    const auto integerEnd = c.skipDigits (i);
    auto end = integerEnd;
    auto mantissa = t.substring (i, integerEnd);

    if (c[end] == '.' || c[end] == ',')
    {
        end = c.skipDigits (end + 1);
        mantissa += t.substring (integerEnd + 1, end);
    }

    if (mantissa.isEmpty()) // no digit before or after the point
        return std::nullopt;

    juce::int64 exponent = 0;

    if (c[end] == 'e' || c[end] == 'E')
    {
        auto exponentStart = end + 1;
        const auto exponentNegative = c[exponentStart] == '-';

        if (c[exponentStart] == '+' || c[exponentStart] == '-')
            ++exponentStart;

        if (isDigit (c[exponentStart]))
        {
            end = c.skipDigits (exponentStart);
            exponent = saturatedInteger (t.substring (exponentStart, end));
            exponent = exponentNegative ? -exponent : exponent;
        }
    }

    const auto digits = t.substring (0, end).replaceCharacter (',', '.');
    return TypedNumber { valueOf (negative, mantissa, integerEnd - i, exponent), digits, t.substring (end).trim() };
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

    if (! parsed.has_value())
        return valueShowingText(); // names ("1/4", "random", "off"); nothing for "nan", "inf"

    const auto unit = parsed->unit.isEmpty() ? unitShown : parsed->unit;
    const auto named = reading.valueOfNumber (parsed->number, unit);

    if (! named.has_value() || std::isnan (*named))
        return valueShowingText(); // "1/16T", "1/3 xP": a number followed by more than a unit

    // A number of any size clamps to the range's end on its side: one beyond a double
    // ("1e309", thousands of digits) names an infinite value, one within it may name a value
    // beyond the range (10^(1000/20)).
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
