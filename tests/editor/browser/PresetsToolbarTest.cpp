// The preset toolbar on a real processor and a temporary product folder: its layout, the
// modification count, "original"/"edited", undo, redo, revert, stepping and the overlays.

#include "BrowserFixture.h"

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "common/ProcessorHarness.h"
#include "common/SignalMeasures.h"
#include "editor/browser/PresetBrowserColours.h"

#include <map>
#include <typeinfo>
#include <ostream>

namespace nemora::test
{
namespace
{
using quenlor::PresetsToolbar;

// Each test starts with the standard presets written and the browser started, so the toolbar,
// window, manager and overlay panels it uses are already in place when its body runs.
class Toolbar : public BrowserFixture
{
protected:
    void SetUp() override
    {
        writeStandardPresets();
        startBrowser();
    }

    // These read the label texts as the toolbar last set them; the tests call tick() before
    // reading whenever a count has to be recomputed.
    juce::String modsText() const { return toolbar->modsLabel.getText(); }
    juce::String compareText() const { return toolbar->compareLabel.getText(); }
};

//==============================================================================
TEST_F (Toolbar, LaysOutItsControlsInTheMainWindowsPlace)
{
    // The controls run left to right with 2-pixel gaps: the name button ends at 249 and the
    // previous button starts at 251. Undo, redo and the mods label share the top 13 pixels. The
    // compare label takes the 11 pixels below undo and redo, spanning 346 to 396.
    EXPECT_EQ (toolbar->nameButton.getBounds(), juce::Rectangle<int> (1, 0, 248, 24));
    EXPECT_EQ (toolbar->previousButton.getBounds(), juce::Rectangle<int> (251, 0, 27, 24));
    EXPECT_EQ (toolbar->nextButton.getBounds(), juce::Rectangle<int> (280, 0, 27, 24));
    EXPECT_EQ (toolbar->saveButton.getBounds(), juce::Rectangle<int> (309, 0, 35, 24));
    EXPECT_EQ (toolbar->undoButton.getBounds(), juce::Rectangle<int> (346, 0, 24, 13));
    EXPECT_EQ (toolbar->redoButton.getBounds(), juce::Rectangle<int> (372, 0, 24, 13));
    EXPECT_EQ (toolbar->modsLabel.getBounds(), juce::Rectangle<int> (398, 0, 76, 13));
    EXPECT_EQ (toolbar->compareLabel.getBounds(), juce::Rectangle<int> (346, 13, 50, 11));
    EXPECT_NEAR (toolbar->compareLabel.getFont().getHeight(), 8.177f, 1.0e-4f);

    // The step buttons' texts are built from UTF-8 bytes with fromUTF8, so the comparison does not
    // depend on how the source file is encoded.
    EXPECT_EQ (toolbar->previousButton.getButtonText(), juce::String::fromUTF8 ("\xc2\xab"));
    EXPECT_EQ (toolbar->nextButton.getButtonText(), juce::String::fromUTF8 ("\xc2\xbb"));
    EXPECT_EQ (toolbar->compareLabel.getName(), "compare");
    EXPECT_EQ (toolbar->undoButton.getTooltip(), "Undo");
    EXPECT_EQ (toolbar->redoButton.getTooltip(), "Redo or see number of modifications");
}

TEST_F (Toolbar, ANarrowToolbarGivesTheNameButtonNoWidth)
{
    // The strip from the previous button to the mods label is anchored to the right edge. At 475
    // wide the previous button sits at 475 - 225 + 1 = 251; at 200 wide it sits at -24. The name
    // button gets width 0, never a negative width.
    toolbar->setSize (200, 24);

    EXPECT_EQ (toolbar->nameButton.getWidth(), 0);
    EXPECT_EQ (toolbar->previousButton.getX(), 200 - 225 + 1) << "the strip starts left of the toolbar";
    EXPECT_EQ (toolbar->modsLabel.getRight(), 199);
}

TEST_F (Toolbar, CoversItsParentWithTheOverlays)
{
    EXPECT_EQ (presetsPanel().getParentComponent(), window.get());
    EXPECT_EQ (programPanel().getParentComponent(), window.get());
    EXPECT_EQ (programPanel().getBounds(), juce::Rectangle<int> (0, 0, 804, 385));
    EXPECT_EQ (presetsPanel().getBounds(), juce::Rectangle<int> (0, 0, 804, 303)) << "down to the toolbar's top";
    EXPECT_FALSE (presetsPanel().isVisible());
    EXPECT_FALSE (programPanel().isVisible());

    toolbar->setTopLeftPosition (324, 250);
    // Only the presets panel tracks the toolbar's top; the program panel keeps covering the whole
    // parent.
    EXPECT_EQ (presetsPanel().getHeight(), 250) << "the panel follows a toolbar placed after it was added";

    window->setSize (700, 200);
    EXPECT_EQ (programPanel().getBounds(), juce::Rectangle<int> (0, 0, 700, 200));
    // With the toolbar's top at 250 but the window only 200 high, the presets panel is 200 high,
    // the window's own height.
    EXPECT_EQ (presetsPanel().getBounds(), juce::Rectangle<int> (0, 0, 700, 200));
}

TEST_F (Toolbar, AddsItsOverlaysToANewParentHidden)
{
    openPresetsPanel();
    ASSERT_TRUE (presetsPanel().isVisible());

    juce::Component other;
    other.setSize (500, 300);
    toolbar->setBounds (10, 100, 475, 24);
    // Adding the toolbar to another parent moves both overlays with it. The open presets panel
    // arrives hidden, sized to the new parent's width and to the toolbar's top at 100.
    other.addAndMakeVisible (*toolbar);

    EXPECT_EQ (presetsPanel().getParentComponent(), &other);
    EXPECT_EQ (programPanel().getParentComponent(), &other);
    EXPECT_FALSE (presetsPanel().isVisible());
    EXPECT_EQ (presetsPanel().getBounds(), juce::Rectangle<int> (0, 0, 500, 100));

    // The toolbar goes back into the fixture's window before `other`, a local, is destroyed at the
    // end of the test.
    window->addAndMakeVisible (*toolbar);
}

//==============================================================================
// The framework counts 72 units for one stored property change: one modification at the main
// window's 52 units each, none at the default 100, and 72 with a divisor below 1 (taken as 1).
TEST_F (Toolbar, CountsModificationsByTheDivisor)
{
    // The count and both labels change only at a tick, so every change of the divisor below is
    // followed by a tick before anything is checked.
    tick();
    EXPECT_EQ (modsText(), "mods 0");
    EXPECT_EQ (compareText(), "original");

    changeParameter ("ps1", 0.77f);
    ASSERT_EQ (storedUnits(), 72) << "one stored property change";

    tick();
    // One counted modification is enough to turn the compare text to "edited".
    EXPECT_EQ (toolbar->modificationCount, 1);
    EXPECT_EQ (modsText(), "mods 1");
    EXPECT_EQ (compareText(), "edited");

    toolbar->unitsPerModification = 100;
    tick();
    // The change is still stored; only the count falls to 0, and that alone takes the compare text
    // back to "original".
    EXPECT_EQ (toolbar->modificationCount, 0);
    EXPECT_EQ (modsText(), "mods 0");
    EXPECT_EQ (compareText(), "original");

    toolbar->unitsPerModification = 0;
    tick();
    EXPECT_EQ (toolbar->modificationCount, 72) << "a divisor below 1 counts as 1";
    EXPECT_EQ (modsText(), "mods 72");
}

TEST_F (Toolbar, UndoKeepsTheCountAndOnlyTheRevertClearsIt)
{
    manager().loadPresetByIndex (0);
    changeParameter ("ps1", 0.9f);
    changeParameter ("ps1", 0.8f);
    changeParameter ("attack1", 1.5f);
    const auto units = storedUnits();

    tick();
    // The count is the stored units divided by 52 in integer arithmetic, and three changes give at
    // least 3.
    EXPECT_EQ (toolbar->modificationCount, units / 52);
    EXPECT_GE (toolbar->modificationCount, 3);

    click (toolbar->undoButton);
    // Undo restores the value the loaded preset had for attack1.
    EXPECT_FLOAT_EQ (value ("attack1"), 0.01f);
    tick();
    EXPECT_EQ (compareText(), "edited") << "the stored units include what can be redone";

    click (toolbar->redoButton);
    EXPECT_FLOAT_EQ (value ("attack1"), 1.5f);

    // A left click on the compare label reverts. It restores every value of the loaded preset and
    // empties both the undo and the redo history.
    click (toolbar->compareLabel);
    EXPECT_FLOAT_EQ (value ("ps1"), 0.1f) << "back to the loaded preset";
    EXPECT_FLOAT_EQ (value ("attack1"), 0.01f);
    EXPECT_EQ (compareText(), "original");
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_FALSE (processor->undoManager.canRedo()) << "the reverted changes are gone";

    tick();
    EXPECT_EQ (modsText(), "mods 0");
    EXPECT_EQ (compareText(), "original");
}

TEST_F (Toolbar, ColoursTheUndoButtonByWhetherAnUndoIsPossible)
{
    // The two colours must differ, or the colour checks below would pass whatever the toolbar did.
    const auto on = toolbarLook.findColour (juce::TextButton::buttonOnColourId);
    const auto off = toolbarLook.findColour (juce::TextButton::buttonColourId);
    ASSERT_NE (on, off);

    tick();
    EXPECT_EQ (toolbar->undoButton.findColour (juce::TextButton::buttonColourId), off);

    changeParameter ("ps1", 0.6f);
    tick();
    EXPECT_EQ (toolbar->undoButton.findColour (juce::TextButton::buttonColourId), on);

    click (toolbar->undoButton);
    // No tick comes between the click and the check, so the click itself must recolour the button.
    EXPECT_EQ (toolbar->undoButton.findColour (juce::TextButton::buttonColourId), off) << "the click updates it at once";
}

TEST_F (Toolbar, ReportsTheFirstChangeAfterALoadOnce)
{
    int reports = 0;
    manager().onStateModified = [&reports] { ++reports; };

    manager().loadPresetByIndex (1);
    tick();   // arms the report: a snapshot of the loaded sound

    // Both changes come before any tick. The first one reports and marks the current preset
    // modified; the second finds the report already used.
    changeParameter ("ps1", 0.66f);
    changeParameter ("ps1", 0.55f);
    EXPECT_EQ (reports, 1);
    EXPECT_TRUE (manager().getCurrent().modified);

    // This tick counts the modification already made, so the change after it is not reported
    // again.
    tick();
    changeParameter ("ps1", 0.44f);
    EXPECT_EQ (reports, 1) << "closed while modifications are counted";
}

// A click variant that must not revert: its printed name, the mouse buttons held, and whether the
// pointer moves 8 pixels before the release.
struct RevertClickCase
{
    const char* name;
    juce::ModifierKeys buttons;
    bool drag;
};

// gtest uses this overload to print the parameter in failure messages.
void PrintTo (const RevertClickCase& c, std::ostream* os) { *os << c.name; }

class ToolbarRevertClick : public Toolbar, public ::testing::WithParamInterface<RevertClickCase> {};

TEST_P (ToolbarRevertClick, RevertsNothing)
{
    const auto& c = GetParam();
    changeParameter ("ps1", 0.9f);

    // The press, the optional drag and the release go through the window at the label's centre, as
    // a real pointer would.
    const auto centre = window->centreOf (toolbar->compareLabel);
    window->pressMouse (centre, c.buttons);

    if (c.drag)
        window->dragMouse (centre + juce::Point<float> (8.0f, 0.0f), c.buttons);

    window->releaseMouse (c.drag ? centre + juce::Point<float> (8.0f, 0.0f) : centre);

    EXPECT_FLOAT_EQ (value ("ps1"), 0.9f);
    // The undo history survives as well, which a revert would have emptied.
    EXPECT_TRUE (processor->undoManager.canUndo());
}

// CaseName() is passed as gtest's name generator for these instances.
INSTANTIATE_TEST_SUITE_P (
    Clicks, ToolbarRevertClick,
    ::testing::Values (RevertClickCase { "right_button", juce::ModifierKeys::rightButtonModifier, false },
                       RevertClickCase { "dragged", juce::ModifierKeys::leftButtonModifier, true }),
    CaseName());

TEST_F (Toolbar, CompareLabelTurnsRedUnderThePointer)
{
    const auto before = toolbar->compareLabel.findColour (juce::Label::textColourId);
    window->moveMouse (window->centreOf (toolbar->compareLabel));
    EXPECT_EQ (toolbar->compareLabel.findColour (juce::Label::textColourId), juce::Colour (0xffff0000));

    // The point (5, 5) is away from the label, so moving there must bring back the colour it had
    // before the hover.
    window->moveMouse ({ 5.0f, 5.0f });
    EXPECT_EQ (toolbar->compareLabel.findColour (juce::Label::textColourId), before);
}

TEST_F (Toolbar, WithoutAnUndoManagerOnlyTheSaveButtonFollowsThePanel)
{
    // The old toolbar is destroyed before the new one is built. The old one replaces the manager's
    // callbacks when it goes, which would drop the new toolbar's callbacks if it were destroyed
    // afterwards.
    toolbar.reset();
    toolbar = std::make_unique<PresetsToolbar> (manager(), nullptr);
    toolbar->setBounds (toolbarBounds);
    window->addAndMakeVisible (*toolbar);

    changeParameter ("ps1", 0.9f);
    tick();
    click (toolbar->compareLabel);
    click (toolbar->undoButton);

    EXPECT_FLOAT_EQ (value ("ps1"), 0.9f);
    // Without an undo manager there is nothing to count: the mods label stays empty, and neither
    // the revert nor the undo changes the value.
    EXPECT_EQ (modsText(), "");
    EXPECT_EQ (compareText(), "original");

    openPresetsPanel();
    tick();
    // The save button still follows the presets panel and is disabled while the panel is open.
    EXPECT_FALSE (toolbar->saveButton.isEnabled());
}

//==============================================================================
TEST_F (Toolbar, StepsThroughTheVisibleListAndWraps)
{
    const juce::StringArray order { "Deep", "Bright", "Cloud", "Rumble", "Tine" };

    // The loop makes size + 1 = 6 clicks. Nothing is selected at the start, so the first click
    // loads row 0; the sixth wraps from row 4 back to row 0, "Deep".
    for (int i = 0; i < order.size() + 1; ++i)
    {
        click (toolbar->nextButton);
        const auto expected = order[i % order.size()];
        EXPECT_EQ (toolbar->nameButton.getButtonText(), expected) << "step " << i;
        EXPECT_EQ (manager().getCurrentPresetName(), expected);
        EXPECT_EQ (manager().getSelectedIndex(), std::optional<size_t> ((size_t) (i % order.size())));
    }

    click (toolbar->previousButton);
    EXPECT_EQ (toolbar->nameButton.getButtonText(), "Tine") << "row 0 steps back to the last row";
    // The value checked is the one the stepped-to preset set.
    EXPECT_FLOAT_EQ (value ("ps1"), 0.5f);
}

TEST_F (Toolbar, StepsThroughAFilteredListAndDoesNothingOnAnEmptyOne)
{
    quenlor::PresetFilter bass;
    bass.addType ("Bass");
    // The "Bass" filter leaves two rows, Deep and Rumble, in that order.
    manager().setPresetFilter (bass);

    click (toolbar->previousButton);
    EXPECT_EQ (toolbar->nameButton.getButtonText(), "Rumble") << "nothing selected: the last row";
    click (toolbar->nextButton);
    EXPECT_EQ (toolbar->nameButton.getButtonText(), "Deep");

    quenlor::PresetFilter none;
    none.addType ("Choir");
    manager().setPresetFilter (none);
    processor->undoManager.clearUndoHistory();
    changeParameter ("ps1", 0.99f);

    // With the "Choir" filter the list is empty. The clicks load nothing: the value changed just
    // before stays, and the name button keeps the last loaded name.
    click (toolbar->nextButton);
    click (toolbar->previousButton);
    EXPECT_EQ (toolbar->nameButton.getButtonText(), "Deep");
    EXPECT_FLOAT_EQ (value ("ps1"), 0.99f) << "nothing was loaded";
    EXPECT_FALSE (manager().getSelectedIndex().has_value());
}

TEST_F (Toolbar, ShowsTheCurrentNameAfterConstructionAndAfterAStateRestore)
{
    EXPECT_EQ (toolbar->nameButton.getButtonText(), "[init]");

    // The state is saved while Cloud is loaded and restored after Deep has replaced it. The name
    // button shows the restored preset only after the next tick.
    manager().loadPresetByIndex (2);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    manager().loadPresetByIndex (0);
    ASSERT_EQ (toolbar->nameButton.getButtonText(), "Deep");

    processor->setStateInformation (state.getData(), (int) state.getSize());
    tick();
    EXPECT_EQ (toolbar->nameButton.getButtonText(), "Cloud");

    // A toolbar built after the restore shows it at once.
    PresetsToolbar second (manager(), &processor->undoManager);
    EXPECT_EQ (second.nameButton.getButtonText(), "Cloud");
}

TEST_F (Toolbar, DisablesSaveWhileThePresetsPanelIsOpen)
{
    tick();
    EXPECT_TRUE (toolbar->saveButton.isEnabled());

    // The name button toggles the presets panel; the save button's enabled state catches up at
    // each tick.
    click (toolbar->nameButton);
    ASSERT_TRUE (presetsPanel().isVisible());
    tick();
    EXPECT_FALSE (toolbar->saveButton.isEnabled());

    click (toolbar->nameButton);
    EXPECT_FALSE (presetsPanel().isVisible()) << "a second click closes it";
    tick();
    EXPECT_TRUE (toolbar->saveButton.isEnabled());
}

TEST_F (Toolbar, SaveOpensAndClosesTheProgramPanel)
{
    click (toolbar->saveButton);
    EXPECT_TRUE (programPanel().isVisible());
    EXPECT_TRUE (programPanel().isAlwaysOnTop());

    click (programPanel().closeButton);
    EXPECT_FALSE (programPanel().isVisible());
}

TEST_F (Toolbar, ColoursItsButtonsFromTheLookAndFeel)
{
    const auto text = toolbarLook.findColour (juce::Label::textColourId);
    // Alpha 51 out of 255 is 20 percent opacity over a colour contrasting strongly with the label
    // text.
    const auto expected = text.contrasting (0.9f).withAlpha ((juce::uint8) 51);

    for (auto* button : { &toolbar->nameButton, &toolbar->nextButton, &toolbar->previousButton, &toolbar->saveButton })
        EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId), expected) << button->getButtonText();

    EXPECT_EQ (toolbar->compareLabel.findColour (juce::Label::textColourId), text);
    EXPECT_EQ (toolbarLook.findColour (quenlor::cellTextColourId), toolbarLook.findColour (juce::ListBox::textColourId))
        << "the browser palette is written into the toolbar's look-and-feel";
}

//==============================================================================
// The toolbar sets the manager's callbacks; when it goes, the manager (which outlives it, with
// the processor) must hold none that reaches the toolbar, and still callable ones (it calls
// them unconditionally).
TEST_F (Toolbar, LeavesNoCallbackBehindWhenTheEditorCloses)
{
    manager().loadPresetByIndex (0);
    ASSERT_EQ (toolbar->nameButton.getButtonText(), "Deep") << "the loads reach the toolbar while it lives";
    // The type of the callable the toolbar set is kept, so it can be compared with what the
    // manager holds after the toolbar is gone.
    const auto& toolbarsCallback = manager().onPresetLoaded.target_type();

    // The look-and-feel is detached first, and only then is the toolbar destroyed.
    toolbar->setLookAndFeel (nullptr);
    toolbar.reset();

    ASSERT_TRUE (manager().onPresetLoaded != nullptr);
    ASSERT_TRUE (manager().onStateModified != nullptr);
    EXPECT_NE (manager().onPresetLoaded.target_type(), toolbarsCallback) << "the toolbar's own callback is still set";

    // The processor lives on: loads, steps, rescans, edits and restores call them.
    manager().loadPresetByIndex (1);
    manager().selectNextPreset();
    rescan();
    changeParameter ("ps1", 0.3f);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    manager().clearSelection();

    EXPECT_EQ (manager().getCurrentPresetName(), "Bright");
}
} // namespace
} // namespace nemora::test

namespace nemora::test
{
namespace
{
/** The toolbar on a prepared processor that renders between the clicks, as in a host. */
TEST (ToolbarWithAudio, StepsThroughPresetsWhileTheProcessorPlays)
{
    // The home folder is temporary, so the product folder and every preset written to it are
    // discarded when the test ends.
    ScopedTemporaryHome home;
    const auto folder = makeProductFolder();
    // The two presets differ by 24 dB in volume2 and also in ps1, so both the level and the
    // parameter show which one is playing.
    writeTestPreset (folder, "1.xml", TestPreset ("Quiet").withValue ("volume2", "-24").withValue ("ps1", "0.2"));
    writeTestPreset (folder, "2.xml", TestPreset ("Loud").withValue ("volume2", "0").withValue ("ps1", "0.8"));

    ProcessorHarness harness;
    auto& processor = harness.processor();
    // The toolbar is built only once the manager has its preset list, so the next button has rows
    // to step through.
    ASSERT_TRUE (waitForPresetList (processor.presetManager));
    HeadlessWindow window (804, 385);
    quenlor::PresetsToolbar toolbar (processor.presetManager, &processor.undoManager);
    toolbar.setBounds (324, 303, 475, 24);
    window.addAndMakeVisible (toolbar);
    // A divisor is set explicitly here, because this test does not go through the fixture.
    toolbar.unitsPerModification = 52;

    const std::vector<TimedMidi> note { { 0, juce::MidiMessage::noteOn (1, 60, 0.9f) } };
    std::map<juce::String, float> levels;

    // Three next clicks visit Quiet, then Loud, then wrap around to Quiet.
    for (const auto* expected : { "Quiet", "Loud", "Quiet" })
    {
        window.click (window.centreOf (toolbar.nextButton));
        EXPECT_EQ (toolbar.nameButton.getButtonText(), expected);

        // One note-on at sample 0 is rendered right after each load, so the level reflects the
        // preset that was just loaded.
        const auto audio = harness.render (8192, note);
        EXPECT_TRUE (allFiniteAndNormal (audio)) << expected;
        levels[expected] = rms (audio, 0, 4096, 4096);
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("ps1")->load(), juce::String (expected) == "Loud" ? 0.8f : 0.2f);
        // An all-notes-off followed by 44100 silent samples lets the note die away before the next
        // preset is measured.
        harness.render (44100, { { 0, juce::MidiMessage::allNotesOff (1) } });
    }

    EXPECT_GT (levels["Quiet"], 0.0f);
    // 24 dB is about 15.8 times in amplitude; requiring only 4 times leaves margin for the
    // synthesis.
    EXPECT_GT (levels["Loud"], 4.0f * levels["Quiet"]) << "24 dB apart: the loaded preset is what plays";

    // Pending desktop animations are cancelled before the window and the toolbar, both locals, are
    // destroyed.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
}
} // namespace
} // namespace nemora::test
