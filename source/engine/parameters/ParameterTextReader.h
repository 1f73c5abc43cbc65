#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

/** Reading a text typed for a parameter (by a host, or into a value box) as the value it names.
    One reader serves the host and the panel, so the two cannot disagree. */
namespace ParameterTexts
{
/** A number at the start of a typed text and the unit after it. */
struct TypedNumber
{
    double number;
    juce::String digits;   // the number as typed, a decimal comma made a point
    juce::String unit;     // what follows the number, trimmed; empty when nothing does
};

/** Reads "[+|-]digits[(.|,)digits][e[+|-]digits]" at the start of a trimmed text; nothing when
    the text does not start with a number. Every digit counts, however many there are: a number
    beyond a double's range ("1e999", a pasted number of thousands of digits) is infinite. */
std::optional<TypedNumber> parseTypedNumber (const juce::String& text);

/** The unit of a shown text: its last word when it has more than one and that word holds no
    digit ("50 lvl", "1/6 xP"); empty for a text without one ("0.25", "type 1", "1/8T"). */
juce::String unitOf (const juce::String& shownText);

/** How one parameter's texts read back. */
struct TextReading
{
    /** The text the parameter shows for an unnormalised value, after the value has been
        through the parameter's normalised form (as a host reads it). */
    std::function<juce::String (float value)> shownText;

    /** The value a number names in a unit (see ParameterTexts::semitoneValue and the others). */
    std::function<std::optional<double> (double number, const juce::String& unit)> valueOfNumber;

    /** Values of a continuous parameter whose texts are names; may be empty. */
    std::function<std::vector<float>()> namedValues;
};

/** The unnormalised value that `typed` names for a parameter of range `range` whose value is now
    `current`, or nothing when the text names no value (nothing, letters, another unit, "nan",
    "inf").
    - A number, bare (then in the unit of the present text: "50" into "S" is 50 lvl) or with a
      unit of the parameter's texts, gives the value it names, clamped to the range whatever its
      size ("1e309" gives the top). When that value does not show the text typed but another
      value does (the text drops digits, or a step rounds the other way), it gives a value that
      shows it.
    - Another text that the parameter shows for one of its steps or named values ("1/4",
      "random", "1/3 xP"), the unit of the present text optional, gives that value.
    A number that the parameter's valueOfNumber does not take (a division it does not have)
    and that is no text the parameter shows names nothing. */
std::optional<float> readTypedText (const juce::String& typed, const TextReading& reading,
                                    const juce::NormalisableRange<float>& range, float current);

/** Parameters with more steps than this are not walked for their texts. */
constexpr int mostStepsWalked = 4096;
} // namespace ParameterTexts
