// The about bar's version text.

#include "common/CaseName.h"
#include "editor/VersionText.h"

#include <gtest/gtest.h>

#include <ostream>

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

// The running build names the day the compiler recorded for it, spelled as for the fixed date
// above: "16 Feb 2025". The test program runs in no plug-in wrapper, so no word follows.
TEST (VersionText, TheRunningBuildGivesItsCompilationDate)
{
    const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const auto compiled = juce::Time::getCompilationDate();
    ASSERT_GE (compiled.getYear(), 2024);

    const auto expected = juce::String ("v0.9.5 [") + juce::String (compiled.getDayOfMonth()) + " "
                          + months[compiled.getMonth()] + " " + juce::String (compiled.getYear()) + "] Intel ";
    EXPECT_EQ (buildVersionText ("0.9.5"), expected);
}
} // namespace
