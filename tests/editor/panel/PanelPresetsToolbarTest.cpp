// The preset toolbar on the panel: where it stands, its look-and-feel and divisor, the two
// overlays it adds to the panel, clicks through the editor's scaled window, and what is left
// behind when the editor closes while the processor lives on.

#include "../PanelFixture.h"
#include "common/HeadlessWindow.h"
#include "common/PresetListWait.h"
#include "common/PresetTestFiles.h"

using namespace nemora::test;

namespace
{
class PanelToolbar : public PanelFixture
{
protected:
    void SetUp() override
    {
        const juce::File folder (processor->dataFolderPath);
        writeTestPreset (folder, "a.xml", TestPreset ("Deep", "Bass", "Anna").withValue ("ps1", "0.1"));
        writeTestPreset (folder, "b.xml", TestPreset ("Bright", "Lead", "Ben").withValue ("ps1", "0.2"));
        writeTestPreset (folder, "c.xml", TestPreset ("Cloud", "Pad", "Anna").withValue ("ps1", "0.3"));
    }

    void TearDown() override
    {
        finishAnimations();

        if (window != nullptr && editor != nullptr)
            window->removeChildComponent (editor.get());

        editor.reset();
        window.reset();
    }

    /** The editor, once the read of the folder that opening it starts is done. */
    void openEditor()
    {
        PanelFixture::openEditor();
        ASSERT_TRUE (waitForPresetList (processor->presetManager));
    }

    /** The editor at its default width (1165 x 559) in a headless window, so that clicks go
        through the panel's scaling as they do on screen. */
    void openEditorInWindow()
    {
        openEditor();
        window = std::make_unique<HeadlessWindow> (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
        finishAnimations();
    }

    void click (const juce::Component& c)
    {
        window->click (window->centreOf (c));
        finishAnimations();
    }

    static void finishAnimations() { juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true); }

    quenlor::PresetsToolbar& toolbar() { return panel().getPresetsToolbar(); }
    juce::String currentName() { return processor->presetManager.getCurrentPresetName(); }

    std::unique_ptr<HeadlessWindow> window;
};
} // namespace

TEST_F (PanelToolbar, StandsRightOfMainOutWithItsOwnLookAndDivisor)
{
    openEditor();
    auto& bar = toolbar();

    EXPECT_EQ (bar.getParentComponent(), &panel());
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (324, 303, 475, 24));
    EXPECT_TRUE (bar.isVisible());
    EXPECT_EQ (&bar.getLookAndFeel(), &panel().getLookToolbar());
    EXPECT_EQ (bar.unitsPerModification, 52);
    EXPECT_EQ (bar.nameButton.getButtonText(), "[init]");
    EXPECT_EQ (bar.nameButton.getBounds(), juce::Rectangle<int> (1, 0, 248, 24));
}

TEST_F (PanelToolbar, ItsOverlaysCoverThePanelHiddenInFrontOfEveryControl)
{
    openEditor();
    auto& bar = toolbar();
    const auto& children = panel().getChildren();
    const auto position = [&children] (const juce::Component& c) { return children.indexOf (const_cast<juce::Component*> (&c)); };

    EXPECT_EQ (bar.presetsPanel.getParentComponent(), &panel());
    EXPECT_EQ (bar.programPanel.getParentComponent(), &panel());
    EXPECT_FALSE (bar.presetsPanel.isVisible());
    EXPECT_FALSE (bar.programPanel.isVisible());

    // The presets panel reaches down to the toolbar; the program panel covers everything.
    EXPECT_EQ (bar.presetsPanel.getBounds(), juce::Rectangle<int> (0, 0, 804, 303));
    EXPECT_EQ (bar.programPanel.getBounds(), juce::Rectangle<int> (0, 0, 804, 385));

    // The about bar, then the toolbar, then its two overlays, in front of every control but
    // the XY pad, which keeps itself in front of its siblings.
    const auto* aboutBar = findById ("website");
    ASSERT_NE (aboutBar, nullptr);
    EXPECT_EQ (position (bar), position (*aboutBar) + 1);
    EXPECT_EQ (position (bar.presetsPanel), position (bar) + 1);
    EXPECT_EQ (position (bar.programPanel), position (bar) + 2);
    EXPECT_EQ (position (panel().getXYPad()), children.size() - 1);
    EXPECT_EQ (position (bar.programPanel), children.size() - 2);
}

TEST_F (PanelToolbar, OpeningThePanelRescansThePresetFolder)
{
    // Written after the processor's own scan: only the editor's rescan finds them.
    openEditor();
    auto visible = processor->presetManager.getVisiblePresets();
    ASSERT_EQ (visible.size(), 3u);
    EXPECT_EQ (visible[0]->metadata.name, "Deep");
    EXPECT_EQ (visible[2]->metadata.name, "Cloud");
}

TEST_F (PanelToolbar, NextLoadsTheNextPresetAndTheNameFollows)
{
    openEditorInWindow();
    auto& bar = toolbar();

    click (bar.nextButton);
    EXPECT_EQ (currentName(), "Deep");
    EXPECT_EQ (bar.nameButton.getButtonText(), "Deep");
    EXPECT_NEAR (parameterValue ("ps1"), 0.1f, 1.0e-6f);

    click (bar.nextButton);
    EXPECT_EQ (bar.nameButton.getButtonText(), "Bright");
    EXPECT_NEAR (parameterValue ("ps1"), 0.2f, 1.0e-6f);

    click (bar.previousButton);
    EXPECT_EQ (bar.nameButton.getButtonText(), "Deep");
}

TEST_F (PanelToolbar, TheNameOpensTheBrowserOverThePanelAndClosesIt)
{
    openEditorInWindow();
    auto& bar = toolbar();

    click (bar.nameButton);
    ASSERT_TRUE (bar.presetsPanel.isVisible());
    EXPECT_TRUE (bar.presetsPanel.isShowing());
    EXPECT_EQ (panel().getIndexOfChildComponent (&bar.presetsPanel), panel().getNumChildComponents() - 1)
        << "the open browser stands in front of the XY pad too";
    EXPECT_EQ (bar.presetsPanel.metadataTable.getNumRows(), 3);

    // A click on a knob's place now lands on the browser, not on the knob.
    auto* start = panel().getKnob (param::ps1);
    const auto onStart = window->centreOf (*start).roundToInt();
    auto* hit = window->getComponentAt (onStart);
    ASSERT_NE (hit, nullptr);
    EXPECT_TRUE (bar.presetsPanel.isParentOf (hit) || hit == &bar.presetsPanel);

    // "save" is off while the browser is open.
    bar.timerCallback();
    EXPECT_FALSE (bar.saveButton.isEnabled());

    click (bar.nameButton);
    EXPECT_FALSE (bar.presetsPanel.isVisible());
    EXPECT_EQ (window->getComponentAt (onStart), start);

    bar.timerCallback();
    EXPECT_TRUE (bar.saveButton.isEnabled());
}

TEST_F (PanelToolbar, SaveOpensTheProgramPanelOverTheWholePanel)
{
    openEditorInWindow();
    auto& bar = toolbar();

    click (bar.saveButton);
    EXPECT_TRUE (bar.programPanel.isVisible());
    EXPECT_TRUE (bar.programPanel.isShowing());
}

TEST_F (PanelToolbar, AnEditToThePanelCountsAsAModification)
{
    openEditorInWindow();
    auto& bar = toolbar();
    click (bar.nextButton);
    bar.timerCallback();
    ASSERT_EQ (bar.compareLabel.getText(), "original");

    // One gesture on a knob of the panel: one undoable change through the knob's binding.
    auto* knob = panel().getKnob (param::hr1);
    {
        const juce::Slider::ScopedDragNotification gesture (*knob);
        knob->setValue (0.9, juce::sendNotificationSync);
    }
    parameters().copyState();

    bar.timerCallback();
    EXPECT_EQ (bar.compareLabel.getText(), "edited");
    EXPECT_EQ (bar.modsLabel.getText(),
               "mods " + juce::String (processor->undoManager.getNumberOfUnitsTakenUpByStoredCommands() / 52));

    bar.revert();
    EXPECT_NEAR (parameterValue ("hr1"), 0.304f, 1.0e-6f) << "back to the loaded preset (its default)";
}

TEST_F (PanelToolbar, TheProcessorOutlivesTheEditorsToolbar)
{
    openEditor();
    auto* bright = processor->presetManager.getVisiblePresets()[1];
    closeEditor();

    // The manager's callbacks no longer reach the toolbar that is gone.
    processor->presetManager.loadPresetByPointer (bright);
    EXPECT_EQ (currentName(), "Bright");

    openEditor();
    EXPECT_EQ (toolbar().nameButton.getButtonText(), "Bright");
}

TEST_F (PanelToolbar, ItsButtonsTakeTheWidgetBackgroundOfTheScheme)
{
    for (int storedScheme : { 1, 0 })
    {
        writeSettings ({ { "glb_col", storedScheme } });
        openEditor();
        const auto expected = panel().getLookV2().getColourScheme().getColour (quenlor::ColourScheme::widgetBackground);

        for (auto* button : { &toolbar().nameButton, &toolbar().nextButton, &toolbar().previousButton, &toolbar().saveButton })
            EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId), expected)
                << "scheme " << storedScheme << ", button " << button->getButtonText();

        closeEditor();
    }
}
