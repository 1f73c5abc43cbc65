// The browser over files that are not plain presets: read-only files, a name refused in the
// table, names pending in one bulk edit, notes far too long for the form, a file too large to
// load, and a folder without a preset of its own. Driven through the real components.

#include "presets/PresetFileStates.h"
#include "BrowserFixture.h"

namespace nemora::test
{
namespace
{
using quenlor::PresetsMetadataTable;

// The message that the table's warning and the program panel both show for a read-only preset. The
// bulk-save label puts "<<< not saved: " before it.
const juce::String readOnlyText { "this preset is read-only" };

class BrowserFileSafety : public BrowserFixture
{
protected:
    PresetsMetadataTable::EditableTextComponent& cellEditor() { return table().getCellEditor(); }

    juce::File fileOf (const juce::String& fileName) { return folder.getChildFile (fileName); }

    void openProgramPanel()
    {
        // A tick lets pending updates settle. The save button is clicked only when the panel is
        // hidden.
        tick();
        if (! programPanel().isVisible())
            click (toolbar->saveButton);
        ASSERT_TRUE (programPanel().isVisible());
    }

    void clickRow (int row)
    {
        auto& list = table().getTableListBox();
        const auto centre = list.getRowPosition (row, true).getCentre();
        // The row's centre is converted from list to window coordinates and clicked through the
        // window, so the click goes through hit testing like a user's. Animations are then run to
        // their end.
        window->click (window->getLocalPoint (&list, centre).toFloat());
        finishAnimations();
    }

    /** Opens a cell's editor and types into it, without committing. */
    void type (int row, int column, const juce::String& text)
    {
        table().startEditing (row, column);
        auto* editor = cellEditor().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // With false, setText sends no change message. The text waits in the editor until
        // pressReturn or a click elsewhere ends the edit.
        editor->setText (text, false);
    }

    void pressReturn()
    {
        auto* editor = cellEditor().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Calls the editor's return handler directly instead of sending a key event.
        cellEditor().textEditorReturnKeyPressed (*editor);
    }
};

//==============================================================================
TEST_F (BrowserFileSafety, ARefusedNameEndsAtAClickElsewhereAndTheWindowStaysUsable)
{
    writeStandardPresets();
    startBrowser();
    openPresetsPanel();

    // "Bright" is already another preset's name, so Return is refused and the editor stays open.
    type (0, PresetsMetadataTable::nameColumn, "Bright");
    pressReturn();
    ASSERT_TRUE (cellEditor().isBeingEdited()) << "refused";
    ASSERT_TRUE (table().getNameWarning().isVisible());

    // One click both ends the refused edit and selects row 2.
    clickRow (2);

    EXPECT_FALSE (cellEditor().isBeingEdited()) << "the click ended the refused edit";
    EXPECT_EQ (table().getCellText (PresetsMetadataTable::nameColumn, 0).text, "Deep") << "the old value stays";
    EXPECT_TRUE (table().getPendingEdits().empty());
    EXPECT_TRUE (table().getNameWarning().isVisible()) << "the warning shows for its time";
    EXPECT_EQ (table().getNameWarning().getText(), PresetsMetadataTable::nameTakenText);
    // The warning is timed by rejectMilliseconds.
    EXPECT_EQ (cellEditor().getTimerInterval(), PresetsMetadataTable::EditableTextComponent::rejectMilliseconds);
    EXPECT_EQ (manager().getCurrentPresetName(), "Cloud") << "and the click reached its row";

    clickRow (3);
    EXPECT_EQ (manager().getCurrentPresetName(), "Rumble");
    EXPECT_TRUE (table().getNameWarning().isVisible());

    // Calling the timer callback by hand hides the warning without waiting for the interval.
    cellEditor().timerCallback();
    EXPECT_FALSE (table().getNameWarning().isVisible());

    click (presetsPanel().closeButton);
    EXPECT_FALSE (presetsPanel().isVisible());
}

TEST_F (BrowserFileSafety, ATakenNameLeftByAClickIsNotKeptAndTheClickStillCounts)
{
    writeStandardPresets();
    startBrowser();
    openPresetsPanel();

    type (0, PresetsMetadataTable::nameColumn, "Bright");
    // Leaving the cell through a click on another control refuses the taken name as well, and the
    // help panel still opens.
    click (presetsPanel().helpButton);

    EXPECT_FALSE (cellEditor().isBeingEdited());
    EXPECT_TRUE (table().getPendingEdits().empty()) << "a taken name is not kept by leaving the cell either";
    EXPECT_TRUE (table().getNameWarning().isVisible());
    EXPECT_TRUE (cellEditor().isTimerRunning());
    EXPECT_TRUE (presetsPanel().helpPanel.isVisible());
}

TEST_F (BrowserFileSafety, NamesPendingInOneBulkEditCountAsTaken)
{
    writeStandardPresets();
    startBrowser();
    openPresetsPanel();

    // Row 0's "Twin" is only pending, but the next step shows it already counts as taken.
    type (0, PresetsMetadataTable::nameColumn, "Twin");
    pressReturn();
    ASSERT_FALSE (cellEditor().isBeingEdited());

    type (1, PresetsMetadataTable::nameColumn, "Twin");
    pressReturn();
    EXPECT_TRUE (cellEditor().isBeingEdited()) << "the second \"Twin\" is refused";
    EXPECT_TRUE (table().getNameWarning().isVisible());
    // Hides the warning before the next edit.
    cellEditor().timerCallback();

    // Setting row 0's own pending name again is accepted.
    type (0, PresetsMetadataTable::nameColumn, "Twin");
    pressReturn();
    EXPECT_FALSE (cellEditor().isBeingEdited()) << "a preset's own pending name is no clash";

    click (presetsPanel().saveChangesButton);
    // After the save, row 0 shows "Twin" and the other names are unchanged.
    EXPECT_EQ (visibleNames().joinIntoString ("|"), juce::String ("Twin|Bright|Cloud|Rumble|Tine"));
}

TEST_F (BrowserFileSafety, AReadOnlyPresetIsNeverWrittenAndThePanelsSaySo)
{
    writeStandardPresets();
    const auto readOnly = fileOf ("b Lead.xml");
    // 0444 makes the file readable by everyone and writable by no one.
    setMode (readOnly, 0444);
    // This state is compared at the end to show that nothing was written.
    const auto before = stateOf (readOnly);
    startBrowser();
    openPresetsPanel();

    // The table does not begin an edit that could never be saved.
    table().startEditing (1, PresetsMetadataTable::typeColumn);
    EXPECT_FALSE (cellEditor().isBeingEdited());
    EXPECT_TRUE (table().getNameWarning().isVisible());
    EXPECT_EQ (table().getNameWarning().getText(), readOnlyText);
    cellEditor().timerCallback();
    EXPECT_FALSE (table().getNameWarning().isVisible());

    // "update" is not offered for it, and the form says why.
    clickRow (1);
    // Row 1 stays selected after the presets panel closes.
    click (presetsPanel().closeButton);
    // The parameter change gives the selected preset something to update, so only the read-only
    // file keeps Update disabled.
    changeParameter ("ps1", 0.9f);
    openProgramPanel();
    EXPECT_FALSE (programPanel().updateButton.isEnabled());
    EXPECT_EQ (programPanel().messageLabel.getText(), readOnlyText);

    auto* notes = programPanel().getProperty ("Notes");
    notes->setText ("changed");
    // Changing the notes would otherwise offer Update, but here it stays off.
    programPanel().textPropertyComponentChanged (notes);
    EXPECT_FALSE (programPanel().updateButton.isEnabled());

    EXPECT_EQ (stateOf (readOnly), before);
}

TEST_F (BrowserFileSafety, UpdateOfAFileMadeReadOnlyAfterTheScanWritesNothingAndSaysSo)
{
    writeStandardPresets();
    startBrowser();
    manager().loadPresetByIndex (0);
    changeParameter ("ps1", 0.9f);
    openProgramPanel();
    // Update must be offered first: a loaded preset with a changed parameter.
    ASSERT_TRUE (programPanel().updateButton.isEnabled());

    const auto file = fileOf ("a Bass.xml");
    // The file becomes read-only only after the scan, so the failure appears only when the write
    // is tried.
    setMode (file, 0444);
    const auto before = stateOf (file);
    click (programPanel().updateButton);

    EXPECT_EQ (programPanel().messageLabel.getText(), readOnlyText) << "nothing reports success";
    EXPECT_EQ (stateOf (file), before);
}

TEST_F (BrowserFileSafety, ABulkEditThatCannotBeWrittenSaysSo)
{
    writeStandardPresets();
    startBrowser();
    openPresetsPanel();

    // The edit is taken while the file is still writable. Write protection arrives only before the
    // save.
    type (0, PresetsMetadataTable::typeColumn, "Drone");
    pressReturn();
    const auto file = fileOf ("a Bass.xml");
    setMode (file, 0444);
    const auto before = stateOf (file);

    click (presetsPanel().saveChangesButton);

    EXPECT_TRUE (presetsPanel().unsavedChangesLabel.isVisible());
    EXPECT_EQ (presetsPanel().unsavedChangesLabel.getText(), "<<< not saved: " + readOnlyText);
    EXPECT_EQ (stateOf (file), before);
}

TEST_F (BrowserFileSafety, ABulkSaveThatFailsKeepsTheEditsNotWrittenAndShowsItsWholeMessage)
{
    writeStandardPresets();
    startBrowser();
    openPresetsPanel();
    auto& panel = presetsPanel();

    type (0, PresetsMetadataTable::typeColumn, "Drone");
    pressReturn();
    // A second edit, on a file that stays writable.
    type (1, PresetsMetadataTable::authorColumn, "Zed");
    pressReturn();

    const auto readOnly = fileOf ("a Bass.xml");
    setMode (readOnly, 0444);
    const auto before = stateOf (readOnly);

    // Two attempts, so a retry after a failure must leave the same state.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        click (panel.saveChangesButton);

        EXPECT_EQ (stateOf (readOnly), before) << attempt;
        // The writable file's edit is written even though the other file fails.
        EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (fileOf ("b Lead.xml"))).author, "Zed");

        // Only the edit that was not written is left, on the new entry for its file.
        const auto& pending = table().getPendingEdits();
        ASSERT_EQ (pending.size(), 1u) << attempt;
        EXPECT_EQ (pending.begin()->first->file, readOnly);
        EXPECT_EQ (pending.begin()->second.type, "Drone");
        const auto cell = table().getCellText (PresetsMetadataTable::typeColumn, 0);
        EXPECT_EQ (cell.text, "Drone");
        EXPECT_TRUE (cell.edited);
        EXPECT_TRUE (panel.saveChangesButton.isEnabled()) << "to try again";

        // The whole message, in the band, clear of the controls at its right end and of the title.
        auto& label = panel.unsavedChangesLabel;
        ASSERT_TRUE (label.isVisible());
        EXPECT_EQ (label.getText(), "<<< not saved: " + readOnlyText);
        auto& look = label.getLookAndFeel();
        const auto textArea = look.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // After its border, the label's text area must be at least as wide as the message, so none
        // of it is cut.
        EXPECT_GE ((float) textArea.getWidth(), label.getFont().getStringWidthFloat (label.getText()));
        EXPECT_LE (label.getRight(), panel.autoloadToggle.getX());
        // The title may be hidden to make room. When it is shown, the label ends before it.
        EXPECT_TRUE (! panel.titleLabel.isVisible() || label.getRight() <= panel.titleLabel.getX());
    }

    // A new edit brings the usual warning back, in its usual place, with the title.
    type (2, PresetsMetadataTable::notesColumn, "airy");
    pressReturn();
    // A new edit replaces the failure message with the usual unsaved warning.
    EXPECT_EQ (panel.unsavedChangesLabel.getText(), "<<< Unsaved changes will be lost");
    EXPECT_TRUE (panel.titleLabel.isVisible());
    EXPECT_LE (panel.unsavedChangesLabel.getRight(), panel.titleLabel.getX());
}

TEST_F (BrowserFileSafety, LongNotesAreCutToTheFormsLimit)
{
    // 1u << 20 = 1,048,576 characters of notes, far beyond the 200 that the form keeps.
    writePresetWithLongNotes (fileOf ("long.xml"), "Long", 1u << 20);
    startBrowser();
    manager().loadPresetByIndex (0);
    ASSERT_EQ (manager().getCurrentPresetName(), "Long");

    openProgramPanel();
    // The stored value, the shown text and the table cell are each cut to 200 characters.
    EXPECT_EQ (programPanel().notesValue.toString(), juce::String::repeatedString ("n", 200));
    EXPECT_EQ (programPanel().getProperty ("Notes")->getText().length(), 200);

    openPresetsPanel();
    EXPECT_EQ (table().getCellText (PresetsMetadataTable::notesColumn, 0).text.length(), 200);
}

TEST_F (BrowserFileSafety, AFileTooLargeIsListedAndSelectingItSaysItIsNotLoaded)
{
    writeStandardPresets();
    // 50u << 20 = 52,428,800 characters of notes make the file too large to load.
    const auto huge = writePresetWithLongNotes (fileOf ("z Huge.xml"), "Huge", 50u << 20);
    const auto before = stateOf (huge);
    startBrowser();
    openPresetsPanel();

    clickRow (0);
    ASSERT_EQ (manager().getCurrentPresetName(), "Deep");
    // Row 5 is the large file, listed after the five standard presets. Selecting it leaves "Deep"
    // loaded.
    clickRow (5);

    EXPECT_EQ (manager().getCurrentPresetName(), "Deep") << "the sound stays";
    EXPECT_TRUE (table().getNameWarning().isVisible());
    EXPECT_EQ (table().getNameWarning().getText(), PresetsMetadataTable::notLoadedText);
    // The toolbar shows the preset's name followed by the not-loaded text.
    EXPECT_EQ (toolbar->nameButton.getButtonText(), "Huge " + PresetsMetadataTable::notLoadedText);

    // A file that was not loaded offers no cell edit.
    table().startEditing (5, PresetsMetadataTable::notesColumn);
    EXPECT_FALSE (cellEditor().isBeingEdited());

    // Even a rescan leaves the large file untouched.
    rescan();
    EXPECT_EQ (stateOf (huge), before);
}

TEST_F (BrowserFileSafety, WithOnlyOtherXmlSaveNewStartsEnabledAndTheOtherFilesStay)
{
    // Valid XML that is not a preset, so the folder holds no preset of its own.
    fileOf ("playlist.xml").replaceWithText ("<playlist><track title=\"x\"/></playlist>");
    // The state of every file in the folder, to check the playlist file afterwards.
    const auto before = statesOf (folder);
    startBrowser();

    openProgramPanel();
    EXPECT_TRUE (programPanel().saveNewButton.isEnabled());
    EXPECT_FALSE (programPanel().updateButton.isEnabled());

    // Save new writes "[init].xml" next to the other file and reports that name.
    click (programPanel().saveNewButton);
    EXPECT_TRUE (fileOf ("[init].xml").existsAsFile());
    EXPECT_EQ (programPanel().messageLabel.getText(), "saved as [init].xml");
    EXPECT_EQ (statesOf (folder).at ("playlist.xml"), before.at ("playlist.xml"));
}
} // namespace
} // namespace nemora::test
