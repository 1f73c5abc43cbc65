// The about bar's version text.

#include "common/CaseName.h"
#include "editor/VersionText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>
#include <string>

namespace
{
const juce::Time sixteenthOfFebruary2025 (2025, 1, 16, 14, 30);

struct WrapperCase
{
    const char* name;
    juce::AudioProcessor::WrapperType wrapper;
    const char* expected;
};

void PrintTo (const WrapperCase& c, std::ostream* os) { *os << c.name; }

class VersionTextTest : public ::testing::TestWithParam<WrapperCase> {};

TEST_P (VersionTextTest, NamesTheWrapperOfTheBuild)
{
    EXPECT_EQ (buildVersionText ("0.9.5", GetParam().wrapper, sixteenthOfFebruary2025), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Version, VersionTextTest,
    ::testing::Values (WrapperCase { "Standalone", juce::AudioProcessor::wrapperType_Standalone, "v0.9.5 [16 Feb 2025] Intel App" },
                       WrapperCase { "Vst3", juce::AudioProcessor::wrapperType_VST3, "v0.9.5 [16 Feb 2025] Intel VST3" },
                       WrapperCase { "Vst", juce::AudioProcessor::wrapperType_VST, "v0.9.5 [16 Feb 2025] Intel VST" },
                       WrapperCase { "AudioUnit", juce::AudioProcessor::wrapperType_AudioUnit, "v0.9.5 [16 Feb 2025] Intel AU" },
                       WrapperCase { "AudioUnitV3", juce::AudioProcessor::wrapperType_AudioUnitv3, "v0.9.5 [16 Feb 2025] Intel AUv3" },
                       WrapperCase { "Undefined", juce::AudioProcessor::wrapperType_Undefined, "v0.9.5 [16 Feb 2025] Intel " },
                       WrapperCase { "Aax", juce::AudioProcessor::wrapperType_AAX, "v0.9.5 [16 Feb 2025] Intel " },
                       WrapperCase { "Lv2", juce::AudioProcessor::wrapperType_LV2, "v0.9.5 [16 Feb 2025] Intel " }),
    nemora::test::CaseName());

TEST (VersionText, TheDayHasNoLeadingZero)
{
    EXPECT_EQ (buildVersionText ("0.9.5", juce::AudioProcessor::wrapperType_Standalone, juce::Time (2024, 2, 5, 9, 0)),
               "v0.9.5 [5 Mar 2024] Intel App");
}

TEST (VersionText, AnEmptyVersion)
{
    EXPECT_TRUE (buildVersionText ({}, juce::AudioProcessor::wrapperType_VST3, sixteenthOfFebruary2025).startsWith ("v [16 Feb 2025]"));
}

/** A day as a count of days, from the civil calendar (proleptic Gregorian). */
long dayNumber (int year, int month, int day)
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097L + yearOfEra * 365L + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}

const char* const monthNames[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

/** The month (1 to 12) of a three-letter English name, or 0. */
int monthOf (const std::string& name)
{
    for (int m = 0; m < 12; ++m)
        if (name == monthNames[m])
            return m + 1;

    return 0;
}

// The running build names the day the compiler recorded for it, "d Mmm yyyy" with no leading
// zero, and no wrapper word (the test program runs in none). The expected day is this file's
// own __DATE__ ("Mmm dd yyyy"): the library is compiled in the same build, or in an earlier
// one when only this file was compiled again, so its day is this one or lies up to a year before.
TEST (VersionText, TheRunningBuildGivesItsCompilationDate)
{
    const std::string text = buildVersionText ("0.9.5").toStdString();
    const std::string head = "v0.9.5 [", tail = "] Intel ";

    ASSERT_GT (text.size(), head.size() + tail.size()) << text;
    ASSERT_EQ (text.substr (0, head.size()), head) << text;
    ASSERT_EQ (text.substr (text.size() - tail.size()), tail) << text;

    const auto date = text.substr (head.size(), text.size() - head.size() - tail.size());
    std::istringstream fields (date);
    std::string dayText, monthText, yearText;
    fields >> dayText >> monthText >> yearText;

    ASSERT_EQ (dayText + " " + monthText + " " + yearText, date) << "three fields with one blank between";
    ASSERT_TRUE (! dayText.empty() && dayText.size() <= 2 && dayText[0] != '0'
                 && std::all_of (dayText.begin(), dayText.end(), ::isdigit)) << date;
    ASSERT_NE (monthOf (monthText), 0) << date;
    ASSERT_TRUE (yearText.size() == 4 && std::all_of (yearText.begin(), yearText.end(), ::isdigit)) << date;

    const std::string compiled = __DATE__;   // "Dec  3 2026"
    const auto thisFilesDay = dayNumber (std::stoi (compiled.substr (7)), monthOf (compiled.substr (0, 3)), std::stoi (compiled.substr (4, 2)));
    const auto namedDay = dayNumber (std::stoi (yearText), monthOf (monthText), std::stoi (dayText));

    EXPECT_LE (namedDay, thisFilesDay) << date << " against " << compiled;
    EXPECT_GE (namedDay, thisFilesDay - 366) << date << " against " << compiled;
}
} // namespace
