// The lamp and the level meter.

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "editor/widgets/PassiveLed.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace quenlor;
using namespace nemora::test;

namespace
{
// The meter's text for silence: a minus sign followed by character 0x221e; every case that expects
// silence compares the whole string with it, character for character.
const juce::String minusInfinity = "-" + juce::String::charToString ((juce::juce_wchar) 0x221e);

// Each case sets one level on a lamp in its default mode and expects an exact ARGB word, so a
// change of one unit in any channel fails the case.
struct LampCase
{
    const char* name;
    float value;
    juce::uint32 expected;
};

// gtest calls this to print a parameter, so a failure names the case instead of dumping the
// struct's bytes.
void PrintTo (const LampCase& c, std::ostream* os) { *os << c.name; }

class LampColourTest : public ::testing::TestWithParam<LampCase> {};

TEST_P (LampColourTest, ChannelsAreTheLowBytesOfTheTruncatedProducts)
{
    // Default-constructed, so meterMode is off (as StartsInLampModeWithItsOwnBlue checks), and
    // setLevel only sets the colour.
    PassiveLed lamp;
    lamp.setLevel (GetParam().value);

    EXPECT_EQ (lamp.getColour().getARGB(), GetParam().expected);
    // In lamp mode no level text is produced, whatever the value.
    EXPECT_TRUE (lamp.getLevelText().isEmpty());
}

// The NaN case expects the same word as 0; -0.5 gives a colour of its own instead of the dark one,
// as its case name says.
INSTANTIATE_TEST_SUITE_P (Lamp, LampColourTest,
    ::testing::Values (LampCase { "Full", 1.0f, 0xffff8004 },
                       LampCase { "Dark", 0.0f, 0xff000004 },
                       LampCase { "Half", 0.5f, 0xff7f4004 },
                       LampCase { "NegativeHalfWrapsAround", -0.5f, 0xff81c004 },
                       LampCase { "NotANumberIsDark", std::numeric_limits<float>::quiet_NaN(), 0xff000004 }),
    CaseName());

TEST (PassiveLed, StartsInLampModeWithItsOwnBlue)
{
    PassiveLed lamp;
    EXPECT_FALSE (lamp.meterMode);
    // Compared as an ARGB word: initialColour is the lamp's colour before any setLevel.
    EXPECT_EQ (lamp.getColour().getARGB(), PassiveLed::initialColour);
    EXPECT_FALSE (lamp.isEnabled());
    EXPECT_TRUE (lamp.isPaintingUnclipped());
}

TEST (PassiveLed, LampPaintsAFilledDiscWithADarkRim)
{
    PassiveLed lamp;
    lamp.setSize (16, 16);
    lamp.setLevel (1.0f);

    // Painted at the component's 16 x 16 size: (8, 8) is the centre, (8, 0) the top edge where the
    // rim lies, (0, 0) a corner outside the disc.
    const auto image = paintComponent (lamp);

    EXPECT_TRUE (coloursNear (image.getPixelAt (8, 8), juce::Colour (0xffff8004), 1));
    EXPECT_TRUE (hasColourOf (image.getPixelAt (8, 0), juce::Colour (PassiveLed::lampOutlineColour), 40));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);   // round: the corners stay empty
}

//==============================================================================
class MeterFixture : public ::testing::Test
{
protected:
    PassiveLed meter;

    void SetUp() override
    {
        // meterMode is a public field, set before sizing; every meter test starts from a smoothed
        // level of 0.
        meter.meterMode = true;
        meter.setSize (26, 18);
    }
};

TEST_F (MeterFixture, SmoothsASteadyInputFromSilence)
{
    meter.setLevel (1.0f);
    // Both steps fit a smoothed level that moves a fifth of the way to the input: 0 + 0.2 × (1 −
    // 0) = 0.2, then 0.2 + 0.2 × (1 − 0.2) = 0.36. In decibels 20·log10(0.2) ≈ −13.98 and
    // 20·log10(0.36) ≈ −8.87, shown rounded as "-14" and "-9".
    EXPECT_FLOAT_EQ (meter.getSmoothedLevel(), 0.2f);
    EXPECT_EQ (meter.getLevelText(), "-14");

    meter.setLevel (1.0f);
    EXPECT_FLOAT_EQ (meter.getSmoothedLevel(), 0.36f);
    EXPECT_EQ (meter.getLevelText(), "-9");

    // getLevel keeps the raw input while getSmoothedLevel lags behind it.
    EXPECT_FLOAT_EQ (meter.getLevel(), 1.0f);
}

TEST_F (MeterFixture, ADecayBelowTheFloorBecomesExactSilence)
{
    // Starting from a tiny level, zero inputs shrink it; the loop stops once it is exactly 0 or
    // after 40 steps, and the expectation fails if decay alone never reaches 0.
    meter.setLevel (1.0e-27f);

    for (int i = 0; i < 40 && meter.getSmoothedLevel() != 0.0f; ++i)
        meter.setLevel (0.0f);

    EXPECT_EQ (meter.getSmoothedLevel(), 0.0f);
    EXPECT_EQ (meter.getLevelText(), minusInfinity);
}

TEST_F (MeterFixture, ANegativeInputDrivingTheLevelBelowZeroReadsSilence)
{
    // A negative input pulls the smoothed level below 0, and the text falls back to the silence
    // string, since a negative level has no logarithm.
    meter.setLevel (-1.0f);
    EXPECT_LT (meter.getSmoothedLevel(), 0.0f);
    EXPECT_EQ (meter.getLevelText(), minusInfinity);
}

struct TextCase
{
    const char* name;
    float smoothed;
    const char* expected;   // nullptr: minus infinity
};

void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }

class DecibelTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P (DecibelTextTest, SignOnlyFromZeroDecibelsUp)
{
    const auto& c = GetParam();
    // Worked: 20·log10(1.3) ≈ 2.28 gives "+2"; 20·log10(0.97) ≈ −0.26 gives "0" with no sign,
    // since the plus shows only from 0 dB up; 20·log10(1.2e-5) ≈ −98.4 gives "-98"; 1e-6 gives
    // −120, which is expected as minus infinity, like 0 and negative levels.
    EXPECT_EQ (PassiveLed::decibelText (c.smoothed), c.expected != nullptr ? juce::String (c.expected) : minusInfinity);
}

INSTANTIATE_TEST_SUITE_P (Meter, DecibelTextTest,
    ::testing::Values (TextCase { "ZeroDecibels", 1.0f, "+0" },
                       TextCase { "PlusTwo", 1.3f, "+2" },
                       TextCase { "JustBelowZeroHasNoSign", 0.97f, "0" },
                       TextCase { "MinusSix", 0.5f, "-6" },
                       TextCase { "MinusNinetyEight", 1.2e-5f, "-98" },
                       TextCase { "BelowMinusHundred", 1.0e-6f, nullptr },
                       TextCase { "Zero", 0.0f, nullptr },
                       TextCase { "Negative", -0.5f, nullptr }),
    CaseName());

struct MeterColourCase
{
    const char* name;
    float value;
    juce::Colour expected;
};

void PrintTo (const MeterColourCase& c, std::ostream* os) { *os << c.name; }

// Joins the meter fixture (meter mode, 26 x 18) to a parameter, so each colour case runs on a
// fresh meter after a single setLevel.
class MeterColourTest : public MeterFixture, public ::testing::WithParamInterface<MeterColourCase> {};

TEST_P (MeterColourTest, HueFollowsTheRawInput)
{
    meter.setLevel (GetParam().value);
    EXPECT_EQ (meter.getColour().getARGB(), GetParam().expected.getARGB());
}

INSTANTIATE_TEST_SUITE_P (Meter, MeterColourTest,
    ::testing::Values (MeterColourCase { "SilenceIsDimBlue", 0.0f, juce::Colour (0.59f, 0.2f, 0.2f, (juce::uint8) 255) },
                       MeterColourCase { "FullIsRed", 1.0f, juce::Colour (0xffff0000) },
                       MeterColourCase { "QuarterLevel", 0.25f, juce::Colour (0.295f, 0.4f, 0.4f, (juce::uint8) 255) },
                       // Below zero the hue is that of silence (no square root of a negative).
                       MeterColourCase { "SlightlyNegativeTakesTheSilenceHue", -0.1f,
                                         juce::Colour (0.59f, 0.12f, 0.12f, (juce::uint8) 255) }),
    CaseName());

TEST_F (MeterFixture, PaintsTheBoxInItsColourAndTheTextInWhite)
{
    meter.setLevel (1.0f);
    const auto image = paintComponent (meter);

    // (3, 9) lies inside the box left of the text, so it carries the box colour; the count then
    // asks for more than five opaque, bright, nearly grey pixels, which is the white text.
    EXPECT_TRUE (hasColourOf (image.getPixelAt (3, 9), meter.getColour(), 2));
    EXPECT_GT (countPixels (image, [] (juce::Colour c) { return c.getAlpha() == 255 && c.getBrightness() > 0.9f
                                                                 && c.getSaturation() < 0.2f; }), 5);
}
} // namespace
