// Two instances' panels open at once, as a host shows two plug-ins or a user runs the program
// twice: what each one changes in the interface settings survives the other's close, and the
// tempo typed into one survives the other's state saves and close.

#include "PanelInWindow.h"
#include "PanelInstance.h"
#include "PanelTestSupport.h"
#include "engine/tempo/SharedTempoFile.h"

using namespace nemora::test;

namespace
{
class PanelSharedFiles : public PanelInWindow, public ::testing::WithParamInterface<bool> {};
class PanelSharedTempo : public PanelInWindow {};

/** The panel's tempo field after a double click, given a text and Return. */
void typeTempo (juce::Label& field, const juce::String& text)
{
    field.showEditor();
    auto* typing = field.getCurrentTextEditor();
    ASSERT_NE (typing, nullptr);
    typing->setText (text, true);
    typing->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopUntil ([&field] { return ! field.isBeingEdited(); }, patienceMs);
}

std::string whichCloseFirst (const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "TheSecondClosesFirst" : "TheFirstClosesFirst";
}
} // namespace

TEST_P (PanelSharedFiles, EachPanelsSettingChangeSurvivesTheOthersClose)
{
    openInWindow();
    PanelInstance second;
    second.open();

    // The first switches to the light scheme, the second switches snap off.
    click (button ("theme"));
    ASSERT_FALSE (panel().isDarkTheme());
    second.click ("snap");
    ASSERT_FALSE (dynamic_cast<juce::Button*> (second.panel().findChildWithID ("snap"))->getToggleState());

    if (GetParam())
    {
        second.close();
        closeEditor();
    }
    else
    {
        closeEditor();
        second.close();
    }

    EXPECT_EQ (storedSetting ("glb_col"), 0);
    EXPECT_EQ (storedSetting ("glb_snp"), 0);

    // Both open with them the next time.
    openEditor();
    EXPECT_FALSE (panel().isDarkTheme());
    EXPECT_FALSE (button ("snap").getToggleState());
}

INSTANTIATE_TEST_SUITE_P (Orders, PanelSharedFiles, ::testing::Bool(), whichCloseFirst);

TEST_F (PanelSharedTempo, TheTempoTypedIntoOneSurvivesTheOthersSavesAndClose)
{
    openInWindow();
    PanelInstance second;
    second.open();

    typeTempo (second.panel().getTempoLabel(), "90");
    const auto file = SharedTempoFile::getFile();
    ASSERT_EQ (file.loadFileAsString(), "90.00");
    const auto typed = NameState::of (file);

    // The first closes as the standalone program does: its state saved, then its panel closed.
    // The second's host saves its state too.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    closeEditor();
    second.processor->getStateInformation (state);

    EXPECT_TRUE (NameState::of (file).isUntouchedSince (typed)) << file.loadFileAsString();
}
