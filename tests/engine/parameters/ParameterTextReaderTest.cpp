/*
 * Checks how `ParameterTexts` reads text: `parseTypedNumber` returns an empty optional when no
 * number leads the text, and otherwise returns the value, the digits as read and the rest as the
 * unit. `unitOf` takes a displayed text and returns its trailing unit word or an empty string. The
 * cases cover signs, surrounding spaces, a comma used as the decimal point, exponents, overflow to
 * infinity, underflow to zero and numbers thousands of digits long.
 */
#include "engine/parameters/ParameterTextReader.h"

#include <gtest/gtest.h>

#include <cmath>

// The number at the start of a typed text and the unit after it, and the unit of a shown text.
namespace
{
using namespace ParameterTexts;

// When `isNumber` is false, the other fields are not checked; `digits` holds the number's text
// with a comma turned into a point.
struct NumberCase
{
    const char* typed;
    bool isNumber;
    double number;
    const char* digits;
    const char* unit;
};

void PrintTo (const NumberCase& c, std::ostream* os) { *os << "\"" << c.typed << "\""; }

class TypedNumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P (TypedNumberText, SplitsIntoNumberAndUnit)
{
    const auto& c = GetParam();
    const auto parsed = parseTypedNumber (c.typed);
    ASSERT_EQ (parsed.has_value(), c.isNumber);

    if (! c.isNumber)
        return;

    // Infinite expectations are compared exactly, and finite ones within `EXPECT_DOUBLE_EQ`'s
    // few-ULP tolerance.
    if (std::isinf (c.number))
        EXPECT_EQ (parsed->number, c.number);
    else
        EXPECT_DOUBLE_EQ (parsed->number, c.number);

    EXPECT_EQ (parsed->digits, juce::String (c.digits));
    EXPECT_EQ (parsed->unit, juce::String (c.unit));
}

const auto infinity = std::numeric_limits<double>::infinity();

// In "1,000.5" the comma becomes the decimal point, so the second point ends the number at 1 and
// leaves ".5" as the unit; an exponent without digits ("1e") and a slash ("1/4") also end the
// number; "-1e309" overflows to minus infinity, and "-0.00" matches 0.0.
INSTANTIATE_TEST_SUITE_P (Texts, TypedNumberText, ::testing::Values (
    NumberCase { "50 lvl", true, 50.0, "50", "lvl" },
    NumberCase { "  179ms ", true, 179.0, "179", "ms" },
    NumberCase { "-0.00 ST", true, 0.0, "-0.00", "ST" },
    NumberCase { "+25 %", true, 25.0, "+25", "%" },
    NumberCase { "0,5", true, 0.5, "0.5", "" },
    NumberCase { ".5", true, 0.5, ".5", "" },
    NumberCase { "5.", true, 5.0, "5.", "" },
    NumberCase { "-1e9", true, -1.0e9, "-1e9", "" },
    NumberCase { "2.5E-3 s", true, 0.0025, "2.5E-3", "s" },
    NumberCase { "1e999", true, infinity, "1e999", "" },
    NumberCase { "-1e309", true, -infinity, "-1e309", "" },
    NumberCase { "1e99999999999999999999", true, infinity, "1e99999999999999999999", "" },
    NumberCase { "1e-99999999999999999999", true, 0.0, "1e-99999999999999999999", "" },
    NumberCase { "12345678901234567890123", true, 1.2345678901234567e22, "12345678901234567890123", "" },
    NumberCase { "0.000000000000000000000000000012345", true, 1.2345e-29, "0.000000000000000000000000000012345", "" },
    NumberCase { "1e17 xP", true, 1.0e17, "1e17", "xP" },
    NumberCase { "1e", true, 1.0, "1", "e" },
    NumberCase { "1/4", true, 1.0, "1", "/4" },
    NumberCase { "1,000.5", true, 1.0, "1.000", ".5" },
    NumberCase { "", false, 0.0, "", "" },
    NumberCase { "abc", false, 0.0, "", "" },
    NumberCase { "nan", false, 0.0, "", "" },
    NumberCase { "inf", false, 0.0, "", "" },
    NumberCase { "-", false, 0.0, "", "" },
    NumberCase { ".", false, 0.0, "", "" },
    NumberCase { "e5", false, 0.0, "", "" },
    NumberCase { "type 1", false, 0.0, "", "" }));

// However many digits a number has, every one of them counts: a pasted number of thousands of
// digits is as large as it reads, leading zeros count for nothing.
TEST (TypedNumberText, ReadsEveryDigitOfALongNumber)
{
    const auto nines = juce::String::repeatedString ("9", 10000);
    const auto zeros = juce::String::repeatedString ("0", 10000);

    // `value()` throws if no number is found, so every text given to this lambda must start with
    // one.
    const auto number = [] (const juce::String& text) { return parseTypedNumber (text).value().number; };

    EXPECT_EQ (number (nines), infinity);
    EXPECT_EQ (number ("-" + nines + " ms"), -infinity);
    EXPECT_EQ (parseTypedNumber (nines + " ms")->unit, "ms");
    EXPECT_DOUBLE_EQ (number ("1" + juce::String::repeatedString ("0", 300)), 1.0e300);
    // One followed by 309 zeros is 1e309, beyond the largest double (about 1.8e308), so it reads
    // as infinity.
    EXPECT_EQ (number ("1" + juce::String::repeatedString ("0", 309)), infinity);
    EXPECT_DOUBLE_EQ (number (zeros + "5"), 5.0);
    // 5 plus 1e-10001 rounds to exactly 5.
    EXPECT_DOUBLE_EQ (number (zeros + "5," + zeros + "1"), 5.0);
    // The value 1e-10001 lies below the smallest double and reads as 0.
    EXPECT_EQ (number ("0." + zeros + "1"), 0.0);
    // The mantissa (1e10000) and the exponent's factor (1e-10000) each lie outside double's range,
    // yet the result must come out as exactly 1.
    EXPECT_DOUBLE_EQ (number ("1" + zeros + "e-10000"), 1.0);
    // The digits read 25e-10002; scaled by e10002, that gives 25.
    EXPECT_DOUBLE_EQ (number ("0." + zeros + "25e10002"), 25.0);
}

// "type 1" and "1/8T" end in a word containing digits, so they have no unit; "off" has no number
// before it and gives no unit either.
TEST (ShownTextUnit, IsTheLastWordWithoutDigits)
{
    EXPECT_EQ (unitOf ("50 lvl"), "lvl");
    EXPECT_EQ (unitOf ("-0.00 ST"), "ST");
    EXPECT_EQ (unitOf (" -20 %"), "%");
    EXPECT_EQ (unitOf ("1/6 xP"), "xP");
    EXPECT_EQ (unitOf ("1.0 s"), "s");
    EXPECT_EQ (unitOf ("0.25"), "");
    EXPECT_EQ (unitOf ("type 1"), "");
    EXPECT_EQ (unitOf ("1/8T"), "");
    EXPECT_EQ (unitOf ("off"), "");
    EXPECT_EQ (unitOf (""), "");
}
} // namespace
