// Two instances' panels open at once, as a host shows two plug-ins or a user runs the program
// twice: what each one changes in the interface settings survives the other's close, and the
// tempo typed into one survives the other's state saves and close.

#include "PanelInWindow.h"
#include "PanelTestSupport.h"
#include "engine/tempo/SharedTempoFile.h"

#include <sys/stat.h>

using namespace nemora::test;

namespace
{
/** The second instance: its own processor and panel, in a window of its own. */
struct SecondInstance
{
    std::unique_ptr<RarorAvezaAudioProcessor> processor = std::make_unique<RarorAvezaAudioProcessor>();
    std::unique_ptr<RarorAvezaAudioProcessorEditor> editor;
    std::unique_ptr<HeadlessWindow> window;

    SecondInstance()
    {
        editor.reset (dynamic_cast<RarorAvezaAudioProcessorEditor*> (processor->createEditor()));
        window = std::make_unique<HeadlessWindow> (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
    }

    void clickControl (const char* id)
    {
        window->click (window->centreOf (*editor->getMainWindow()->findChildWithID (id)));
    }

    void closeEditor()
    {
        window->removeChildComponent (editor.get());
        editor.reset();
    }
};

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
    SecondInstance second;

    // The first switches to the light scheme, the second switches snap off.
    click (button ("theme"));
    ASSERT_FALSE (panel().isDarkTheme());
    second.clickControl ("snap");
    ASSERT_FALSE (dynamic_cast<juce::Button*> (second.editor->getMainWindow()->findChildWithID ("snap"))->getToggleState());

    if (GetParam())
    {
        second.closeEditor();
        closeEditor();
    }
    else
    {
        closeEditor();
        second.closeEditor();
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
    SecondInstance second;

    typeTempo (second.editor->getMainWindow()->getTempoLabel(), "90");
    const auto file = SharedTempoFile::getFile();
    ASSERT_EQ (file.loadFileAsString(), "90.00");

    struct stat typed {};
    ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &typed), 0);

    // The first closes as the standalone program does: its state saved, then its panel closed.
    // The second's host saves its state too.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    closeEditor();
    second.processor->getStateInformation (state);

    struct stat after {};
    ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ (file.loadFileAsString(), "90.00");
    EXPECT_EQ (after.st_ino, typed.st_ino) << "not written again";
    EXPECT_EQ (after.st_mtim.tv_nsec, typed.st_mtim.tv_nsec);
}
