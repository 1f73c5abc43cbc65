// Two instances of the built Nemora.vst3 with their editors open in one host, which hands both
// views the same run loop (JUCE's hosting keeps one for all its plug-in windows, and other
// hosts may too): when one editor closes, or its instance goes, the other still follows the
// host's tempo and takes a click. Part of the host editor program (HostEditorTest.cpp starts
// its Xvfb server).

#include "HostPanel.h"
#include "HostWindow.h"
#include "LoadedPlugin.h"
#include "common/TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

using namespace nemora::host;

namespace
{
enum class OtherGoes { itsEditorCloses, itsInstanceIsRemoved };

void PrintTo (OtherGoes other, std::ostream* os) { *os << (other == OtherGoes::itsEditorCloses ? "its editor closes" : "its instance is removed"); }

class TwoInstances : public ::testing::TestWithParam<OtherGoes>
{
protected:
    void SetUp() override
    {
        if (getServerConnection() == nullptr)
            GTEST_SKIP() << "no Xvfb server";

        productFolder().getChildFile ("Settings.xml").deleteFile();
        first = loadPlugin (44100.0, 512);
        second = loadPlugin (44100.0, 512);
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        second->setPlayHead (&secondHead);
    }

    void TearDown() override
    {
        firstWindow.reset();
        secondWindow.reset();

        if (second != nullptr)
            second->setPlayHead (nullptr);

        first.reset();
        second.reset();
        pumpMessages (50);
    }

    nemora::test::TestPlayHead secondHead { 133.0, true };
    std::unique_ptr<juce::AudioPluginInstance> first, second;
    std::unique_ptr<HostWindow> firstWindow, secondWindow;
};
} // namespace

TEST_P (TwoInstances, ClosingOneLeavesTheOtherAlive)
{
    // The host plays at 133 BPM before the views open, so that the second view's tempo text
    // shows nothing else first.
    playBlock (*second);

    // Side by side, so that neither covers the other.
    firstWindow = std::make_unique<HostWindow> (*first, juce::Point<int> (0, 0));
    secondWindow = std::make_unique<HostWindow> (*second, juce::Point<int> (1300, 0));
    ASSERT_NE (firstWindow->editor, nullptr);
    ASSERT_NE (secondWindow->editor, nullptr);
    auto& view = *secondWindow->editor;

    // The tempo text, (474, 264, 82, 14), less the two units it shares with the "edit" switch
    // and the edge pixels, which blend with what was painted beside them.
    const auto tempoText = panelArea (view, { 476.0f, 264.0f, 80.0f, 14.0f }).reduced (2);
    const auto at133 = settledPicture (view, tempoText);

    secondHead.setBpm (97.0);
    playBlock (*second);
    ASSERT_TRUE (pumpUntil ([&] { return serverPicture (view, tempoText) != at133; })) << "the text follows the host's tempo";
    const auto at97 = settledPicture (view, tempoText);

    if (GetParam() == OtherGoes::itsEditorCloses)
    {
        firstWindow.reset();
    }
    else
    {
        firstWindow.reset();
        first.reset();
    }

    secondHead.setBpm (133.0);
    playBlock (*second);
    EXPECT_TRUE (pumpUntil ([&] { return serverPicture (view, tempoText) == at133; })) << "the text still follows the host's tempo";

    secondHead.setBpm (97.0);
    playBlock (*second);
    EXPECT_TRUE (pumpUntil ([&] { return serverPicture (view, tempoText) == at97; })) << "both ways";

    auto* noise = parameterNamed (*second, "Noise");
    ASSERT_NE (noise, nullptr);
    ASSERT_LT (noise->getValue(), 0.5f);

    clickOnServer (view, panelPoint (view, 364.0f, 32.0f));   // the centre of "Noise", (336, 26, 56, 12)
    EXPECT_TRUE (pumpUntil ([&] { return noise->getValue() > 0.5f; })) << "the view takes the click";
}

INSTANTIATE_TEST_SUITE_P (Other, TwoInstances,
                          ::testing::Values (OtherGoes::itsEditorCloses, OtherGoes::itsInstanceIsRemoved),
                          [] (const auto& testCase)
                          {
                              return std::string (testCase.param == OtherGoes::itsEditorCloses ? "EditorCloses" : "InstanceIsRemoved");
                          });
