// Two standalone programs of one user at once, each on a display of its own: the settings each
// one changes survive the other's quit, whichever quits first, and neither quit puts back a
// tempo that the shared tempo file got from elsewhere.

#include "StandaloneProgram.h"
#include "common/FileChecks.h"
#include "common/XvfbServer.h"

#include <gtest/gtest.h>

namespace
{
using nemora::test::NameState;
using nemora::test::StandaloneProgram;
using nemora::test::storedSetting;

/** The second program's display; the first runs on the test program's own. */
nemora::test::XvfbServer secondServer;

const juce::Point<int> themeSwitchCentre { 796, 8 };
const juce::Point<int> snapSwitchCentre { 25, 8 };
const juce::Rectangle<int> snapSwitchArea { 1, 1, 48, 14 };

/** A temporary HOME for both programs, with an 804 wide panel (one unit, one pixel). */
class TwoStandalones : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        const auto* display = std::getenv ("DISPLAY");

        if (display == nullptr || (secondServer.getName().isEmpty() && ! secondServer.start (600)))
            GTEST_SKIP() << "no Xvfb server";

        firstDisplay = display;
        home = juce::File::createTempFile ("nemora-standalone-shared");
        ASSERT_TRUE (product().createDirectory());
        previousHome = std::getenv ("HOME");
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        ASSERT_TRUE (settingsFile().replaceWithText ("<ALLSETTINGS><SETTING ID=\"glb_wsz\" Value=\"804\"/></ALLSETTINGS>"));
    }

    void TearDown() override
    {
        first.reset();
        second.reset();

        if (home.exists())
        {
            setenv ("HOME", previousHome.toRawUTF8(), 1);
            home.deleteRecursively();
        }
    }

    juce::File product() const { return home.getChildFile (".config/Quenlor Data/Nemora"); }
    juce::File settingsFile() const { return product().getChildFile ("Settings.xml"); }
    juce::File tempoFile() const { return home.getChildFile (".config/Quenlor Data/internalBPMShared.txt"); }

    /** Starts the program with DISPLAY set to `display`, which it inherits. */
    static std::unique_ptr<StandaloneProgram> start (const juce::String& display)
    {
        setenv ("DISPLAY", display.toRawUTF8(), 1);
        auto program = std::make_unique<StandaloneProgram> (juce::File (NEMORA_STANDALONE_PROGRAM), display);
        EXPECT_TRUE (program->start()) << "no window on " << display;
        return program;
    }

    juce::File home;
    juce::String previousHome, firstDisplay;
    std::unique_ptr<StandaloneProgram> first, second;
};
} // namespace

TEST_P (TwoStandalones, EachKeepsItsSettingChangeAndNeitherRewritesTheTempo)
{
    first = start (firstDisplay);
    second = start (secondServer.getName());
    setenv ("DISPLAY", firstDisplay.toRawUTF8(), 1);
    ASSERT_TRUE (first->isRunning() && second->isRunning());

    // The first switches to the light scheme, the second switches snap off.
    const auto firstBefore = first->waitForSteadyPanel ({ 0, 0, 804, 386 });
    first->click (themeSwitchCentre);
    first->waitForPanel ([&] (const juce::Image& image) { return nemora::test::differingShare (image, firstBefore, { 0, 0, 804, 300 }) > 0.3; });

    const auto secondBefore = second->waitForSteadyPanel ({ 0, 0, 804, 386 });
    second->click (snapSwitchCentre);
    const auto snapped = second->waitForPanel ([&] (const juce::Image& image)
    {
        return nemora::test::differingShare (image, secondBefore, snapSwitchArea) > 0.1;
    });
    ASSERT_GT (nemora::test::differingShare (snapped, secondBefore, snapSwitchArea), 0.1) << "the snap switch turned off";

    // Meanwhile another instance has typed 90 into its tempo field.
    ASSERT_TRUE (tempoFile().replaceWithText ("90.00"));
    const auto typed = NameState::of (tempoFile());

    auto& closesFirst = GetParam() ? second : first;
    auto& closesLast = GetParam() ? first : second;
    ASSERT_TRUE (closesFirst->close());
    ASSERT_TRUE (closesLast->close());

    EXPECT_EQ (storedSetting (settingsFile(), "glb_col"), 0) << "the first's light scheme";
    EXPECT_EQ (storedSetting (settingsFile(), "glb_snp"), 0) << "the second's snap switch";
    EXPECT_EQ (storedSetting (settingsFile(), "glb_wsz"), 804);
    EXPECT_TRUE (NameState::of (tempoFile()).isUntouchedSince (typed)) << "the tempo file was written again: "
                                                                      << tempoFile().loadFileAsString();
}

INSTANTIATE_TEST_SUITE_P (Orders, TwoStandalones, ::testing::Bool(),
                          [] (const auto& order) { return std::string (order.param ? "TheSecondQuitsFirst" : "TheFirstQuitsFirst"); });
