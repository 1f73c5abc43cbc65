// Many random edits, loads, undos, redos, reverts, metadata edits and saves through the
// browser, checked step by step against a model of what they must do; at the end every
// file in the product folder loads and holds what the model says. The folder also holds a
// read-only preset, a link to a preset in a shared folder and another program's XML: the
// read-only file and the other XML end byte for byte and mode as they began, and the link
// stays a link.

#include "presets/PresetFileStates.h"
#include "BrowserFixture.h"

#include <map>
#include <optional>
#include <vector>

namespace nemora::test
{
namespace
{
using quenlor::PresetInfo;
using quenlor::PresetMetadata;
using quenlor::PresetsMetadataTable;

// Parameterised by the random seed. Each action method drives the browser through clicks, then
// updates the model fields below the same way the browser should change, so checkStep can compare
// the two after every action.
class BrowserLoop : public BrowserFixture, public ::testing::WithParamInterface<int>
{
protected:
    /** What a preset file holds: its metadata and the one parameter the loop moves. */
    struct FileModel
    {
        // The metadata as metadataFromXml should read it back from the file.
        PresetMetadata metadata;
        // The value of "ps1" that loading the file must give.
        float start = 0.5f;
        // False only for the read-only preset: editCell then expects the edit to be refused, and
        // update expects a disabled button.
        bool writable = true;
    };

    // checkFolder expects the folder to hold exactly these files plus the other program's XML.
    std::map<juce::String, FileModel> files;       // by file name
    // Captured in SetUp after the files are written, and compared again in checkFolder.
    std::map<juce::String, FileState> untouchable; // files that must end as they began, by file name
    juce::File shared = home.getHome().getChildFile ("shared");
    std::vector<float> history { 0.5f };            // the undoable values of "ps1", oldest first
    // Index into history; it stays below history.size(). undo and redo move it, and a new change
    // cuts off everything after it.
    size_t position = 0;                            // where in the history the sound is
    juce::String loadedFile;                        // the current preset's file; empty when none
    // What the name button should show; "[init]" until a preset is loaded.
    PresetMetadata current { "[init]", {}, {}, {} };
    // Only its size is checked against the table's pending edits. An empty field here means that
    // field was not edited.
    std::map<juce::String, PresetInfo> pending;     // unsaved table edits, by file name
    // Whether the table's save-changes button should be enabled.
    bool unsavedEdits = false;
    // Counts up, so "Name 1", "Name 2" and so on are never reused and never clash with a saved
    // name.
    int freshNames = 0;
    juce::Random random;

    void SetUp() override
    {
        // The model below repeats the same names, types, authors, notes and values that
        // writeStandardPresets writes.
        writeStandardPresets();
        for (const auto& [file, name, type, author, notes, start] :
             { std::make_tuple ("a Bass.xml", "Deep", "Bass", "Anna", "low", 0.1f),
               std::make_tuple ("b Lead.xml", "Bright", "Lead", "Ben", "high", 0.2f),
               std::make_tuple ("c Pad.xml", "Cloud", "Pad", "Anna", "soft", 0.3f),
               std::make_tuple ("d Bass.xml", "Rumble", "Bass", "Cleo", "", 0.4f),
               std::make_tuple ("e Keys.xml", "Tine", "", "", "no type", 0.5f) })
            files[file] = { { name, author, type, notes }, start };

        const auto readOnly = writeTestPreset (folder, "f Stone.xml", TestPreset ("Stone", "Keys", "Dora", "").withValue ("ps1", "0.6"));
        // Mode 0444 makes the file read-only.
        setMode (readOnly, 0444);
        files["f Stone.xml"] = { { "Stone", "Dora", "Keys", "" }, 0.6f, false };

        shared.createDirectory();
        const auto target = writeTestPreset (shared, "linked.xml", TestPreset ("Shared", "Pad", "Eve", "far").withValue ("ps1", "0.7"));
        // The folder holds only a link; checkFolder checks that it still points into the shared
        // folder and that no second file appeared there.
        ASSERT_TRUE (makeLink (folder.getChildFile ("g Shared.xml"), target));
        files["g Shared.xml"] = { { "Shared", "Eve", "Pad", "far" }, 0.7f };

        // Not a preset, so it has no entry in files; it is counted separately in checkFolder.
        folder.getChildFile ("h playlist.xml").replaceWithText ("<playlist><track title=\"Deep\"/></playlist>");

        for (const auto* name : { "f Stone.xml", "h playlist.xml" })
            untouchable[name] = stateOf (folder.getChildFile (name));

        startBrowser();
        // Seeding after startBrowser makes every random choice depend only on the test parameter,
        // so a failing seed replays the same steps.
        random.setSeed (GetParam());
    }

    float live() const { return history[position]; }

    void startHistory (float value)
    {
        history = { value };
        position = 0;
    }

    /** What every save and every read of the folder do to the model: the loaded entry is
        forgotten, and the table's edits stay with their files. */
    void forgetLoaded() { loadedFile = {}; }

    // A load restarts the undo history at the file's value, so the compare label goes back to
    // "original".
    void loaded (const juce::String& file)
    {
        loadedFile = file;
        current = files.at (file).metadata;
        startHistory (files.at (file).start);
    }

    juce::String fileOf (const quenlor::Preset* preset) { return preset->file.getFileName(); }

    juce::String pick (const juce::StringArray& choices) { return choices[random.nextInt (choices.size())]; }

    juce::String anyText()
    {
        // Empty and blank text, surrounding spaces, markup characters, non-ASCII text and a tab.
        // The model always stores the trimmed text.
        return pick ({ "", "  ", "Pad", " Keys ", "Anna", "x&y <z>", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), "line\ttab", "Drone" });
    }

    juce::String freshName() { return "Name " + juce::String (++freshNames); }

    // With exceptFile empty, no file is skipped. Otherwise that file is left out, because keeping
    // its own name is not a clash.
    juce::String takenName (const juce::String& exceptFile)
    {
        juce::StringArray names;

        for (const auto& [file, model] : files)
            if (file != exceptFile)
                names.add (model.metadata.name);

        return pick (names);
    }

    void closeProgramPanel()
    {
        if (programPanel().isVisible())
            click (programPanel().closeButton);
    }

    // The program panel is closed first because it lies over the toolbar. The tick lets the
    // toolbar's timer catch up.
    void closeOverlays()
    {
        if (programPanel().isVisible())
            click (programPanel().closeButton);

        if (presetsPanel().isVisible())
            click (presetsPanel().closeButton);

        tick();
    }

    //==============================================================================
    void changeSound()
    {
        // nextInt(99) gives 0 to 98, so v runs from 0.01 to 0.99 in steps of 0.01.
        auto v = (float) (1 + random.nextInt (99)) / 100.0f;

        // An unchanged value would make no undo step. For example, a live 0.5 becomes 0.51 and a
        // live 0.6 becomes 0.59, and the value stays within 0.01 to 0.99.
        if (std::abs (v - live()) < 1.0e-6f)
            v = v > 0.5f ? v - 0.01f : v + 0.01f;

        changeParameter ("ps1", v);
        // Redo entries past the position are dropped. For example, history {0.5, 0.3, 0.7} at
        // position 1 becomes {0.5, 0.3, v} at position 2.
        history.resize (position + 1);
        history.push_back (v);
        ++position;
    }

    void undo()
    {
        closeProgramPanel();   // it covers the toolbar
        click (toolbar->undoButton);
        // Undo with nothing to undo changes nothing, so the position never goes below zero.
        if (position > 0)
            --position;
    }

    void redo()
    {
        closeProgramPanel();   // it covers the toolbar
        click (toolbar->redoButton);
        if (position + 1 < history.size())
            ++position;
    }

    void revert()
    {
        closeProgramPanel();   // it covers the toolbar
        click (toolbar->compareLabel);
        // The model expects a revert to bring back the first value and leave a single entry, so
        // the compare label reads "original".
        startHistory (history.front());
    }

    void step (bool forward)
    {
        closeOverlays();
        click (forward ? toolbar->nextButton : toolbar->previousButton);

        // The model reads which file was loaded from the manager's selection, so the order of
        // previous and next is not modelled. checkStep still compares the name shown.
        const auto row = manager().getSelectedIndex();
        ASSERT_TRUE (row.has_value());
        loaded (fileOf (manager().getVisiblePreset (*row)));
    }

    void selectRow()
    {
        closeProgramPanel();
        openPresetsPanel();
        const auto row = random.nextInt (table().getNumRows());
        const auto wasSelected = manager().getSelectedIndex() == std::optional<size_t> ((size_t) row);

        table().getTableListBox().selectRow (row);

        if (! wasSelected)   // selecting the selected row again loads nothing
            loaded (fileOf (table().getPresetList()[(size_t) row]));
    }

    void editCell()
    {
        closeProgramPanel();
        openPresetsPanel();
        const auto row = random.nextInt (table().getNumRows());
        // Columns 1 to 4 are name, type, author and notes, as the assignment further down maps
        // them.
        const auto column = 1 + random.nextInt (4);
        const auto file = fileOf (table().getPresetList()[(size_t) row]);

        if (! files.at (file).writable)
        {
            // Calling the cell editor's timer callback once stands in for the warning's timer
            // running out.
            table().startEditing (row, column);
            EXPECT_FALSE (table().getCellEditor().isBeingEdited()) << "a read-only preset is not edited";
            EXPECT_TRUE (table().getNameWarning().isVisible());
            table().getCellEditor().timerCallback();
            return;
        }

        juce::String text;

        if (column == PresetsMetadataTable::nameColumn)
        {
            const auto choice = random.nextInt (3);
            // The choice is a name held by another file (refused), a new name, or the file's own
            // saved name (accepted).
            text = choice == 0 ? takenName (file) : choice == 1 ? freshName() : files.at (file).metadata.name;
        }
        else
        {
            text = anyText();
        }

        // Read before the commit. Text that matches it after trimming records no edit.
        const auto shown = table().getCellText (column, row).text;
        commitCell (table(), row, column, text);

        const auto trimmed = text.trim();
        // Only names are refused: a trimmed name that differs from the file's saved name but
        // exists in the manager, or one that another file's pending edit already uses.
        const auto refused = column == PresetsMetadataTable::nameColumn
                             && ((trimmed != files.at (file).metadata.name && manager().nameExists (trimmed))
                                 || isPendingName (trimmed, file));

        if (refused)
        {
            EXPECT_TRUE (table().getCellEditor().isBeingEdited()) << "a taken name is refused";
            table().getCellEditor().timerCallback();
            return;
        }

        if (trimmed != shown)
        {
            // Edits to the same file add up field by field in one entry.
            auto& edit = pending[file];
            (column == 1 ? edit.name : column == 2 ? edit.type : column == 3 ? edit.author : edit.notes) = trimmed;
            unsavedEdits = true;
        }
    }

    bool isPendingName (const juce::String& name, const juce::String& exceptFile) const
    {
        // An empty pending name means that file's name was not edited, so it blocks nothing.
        for (const auto& [file, edit] : pending)
            if (file != exceptFile && edit.name.isNotEmpty() && edit.name == name)
                return true;

        return false;
    }

    void saveEdits()
    {
        closeProgramPanel();
        openPresetsPanel();
        ASSERT_EQ (presetsPanel().saveChangesButton.isEnabled(), unsavedEdits);
        // Clicked even when disabled; a disabled button must then change nothing, which the early
        // return leaves in the model.
        click (presetsPanel().saveChangesButton);

        if (! unsavedEdits)
            return;

        for (const auto& [file, edit] : pending)
        {
            auto& m = files.at (file).metadata;
            // A non-empty edited field replaces the saved one. A field edited to empty text keeps
            // its saved value in the model.
            const auto merge = [] (juce::String& field, const juce::String& edited) { if (edited.isNotEmpty()) field = edited; };
            merge (m.name, edit.name);
            merge (m.type, edit.type);
            merge (m.author, edit.author);
            merge (m.notes, edit.notes);
        }

        forgetLoaded();
        pending.clear();
        unsavedEdits = false;
    }

    void openProgramPanel()
    {
        closeOverlays();
        click (toolbar->saveButton);
        ASSERT_TRUE (programPanel().isVisible());
    }

    void editField (const juce::String& field, const juce::String& text)
    {
        auto* property = programPanel().getProperty (field);
        property->setText (text);
        // Setting the text alone does not reach the panel, so its change handler is called as the
        // property would call it.
        programPanel().textPropertyComponentChanged (property);
    }

    void update()
    {
        openProgramPanel();
        const auto notes = anyText();
        editField ("Notes", notes);

        // Update is enabled only with a writable file loaded. The file then holds the current
        // metadata, the trimmed notes and the live value.
        const auto hasFile = loadedFile.isNotEmpty() && files.at (loadedFile).writable;
        ASSERT_EQ (programPanel().updateButton.isEnabled(), hasFile);
        click (programPanel().updateButton);

        if (! hasFile)
            return;

        auto metadata = current;
        metadata.notes = notes.trim();
        files[loadedFile] = { metadata, live() };
        forgetLoaded();
    }

    void saveNew()
    {
        openProgramPanel();
        // One time in four the name is already taken, so Save New must stay disabled and no file
        // is written.
        const auto taken = random.nextInt (4) == 0;
        const auto name = taken ? takenName ({}) : freshName();
        editField ("Name", name);

        ASSERT_EQ (programPanel().saveNewButton.isEnabled(), ! taken) << name;
        click (programPanel().saveNewButton);

        if (taken)
            return;

        auto metadata = current;
        metadata.name = name;
        files[name + ".xml"] = { metadata, live() };
        forgetLoaded();
    }

    void restoreState()
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        processor->setStateInformation (state.getData(), (int) state.getSize());

        loadedFile = {};
        // The model expects a state round trip to leave no preset loaded and the undo history
        // restarted at the current value.
        startHistory (live());
    }

    //==============================================================================
    void checkStep (int stepNumber)
    {
        // The tick lets the toolbar's timer refresh its labels before they are read.
        tick();
        SCOPED_TRACE (testing::Message() << "step " << stepNumber);

        EXPECT_NEAR (value ("ps1"), live(), 1.0e-6f);
        // Any history longer than one entry reads "edited", even at position 0. For example, a
        // change followed by an undo gives size 2, position 0, "edited".
        EXPECT_EQ (toolbar->compareLabel.getText(), history.size() > 1 ? "edited" : "original");
        EXPECT_EQ (toolbar->nameButton.getButtonText(), current.name);
        EXPECT_EQ (table().getPendingEdits().size(), pending.size());
        EXPECT_EQ (manager().getCurrent().preset != nullptr, loadedFile.isNotEmpty());
    }

    void checkFolder()
    {
        closeOverlays();
        // The rescan makes the manager list every file written during the loop, new names
        // included.
        rescan();
        forgetLoaded();

        const auto onDisk = folder.findChildFiles (juce::File::findFiles, false, "*");
        EXPECT_EQ ((size_t) onDisk.size(), files.size() + 1) << "the presets and the other program's XML";

        for (const auto& [fileName, state] : untouchable)
            EXPECT_EQ (stateOf (folder.getChildFile (fileName)), state) << fileName;

        const auto link = stateOf (folder.getChildFile ("g Shared.xml"));
        EXPECT_TRUE (link.isLink);
        EXPECT_EQ (link.linkTarget, shared.getChildFile ("linked.xml").getFullPathName());
        EXPECT_EQ (shared.getNumberOfChildFiles (juce::File::findFiles), 1);

        for (const auto& [fileName, model] : files)
        {
            SCOPED_TRACE (fileName.toStdString());
            const auto xml = juce::parseXML (folder.getChildFile (fileName));
            ASSERT_NE (xml, nullptr) << "the file is whole";
            EXPECT_EQ (quenlor::metadataFromXml (*xml), model.metadata);

            const quenlor::Preset* entry = nullptr;
            for (const auto& p : manager().getPresets())
                if (p->file.getFileName() == fileName)
                    entry = p.get();

            ASSERT_NE (entry, nullptr);
            // Loading every file confirms it parses and sets "ps1" to the value the model expects.
            manager().loadPresetByPointer (entry);
            EXPECT_NEAR (value ("ps1"), model.start, 1.0e-6f);
        }
    }
};

TEST_P (BrowserLoop, EndsWhereTheModelSaysWithEveryFileLoadable)
{
    constexpr int steps = 400;

    // The loop stops at the first fatal failure, because later steps would build on broken state.
    for (int i = 0; i < steps && ! HasFatalFailure(); ++i)
    {
        // The shares are 25% change, 10% undo, 7% redo, 4% revert, 8% step, 6% select, 14% cell
        // edit, 6% save edits, 7% update, 7% save new, 3% state round trip and 3% close.
        const auto choice = random.nextInt (100);

        if (choice < 25)       changeSound();
        else if (choice < 35)  undo();
        else if (choice < 42)  redo();
        else if (choice < 46)  revert();
        else if (choice < 54)  step (random.nextBool());
        else if (choice < 60)  selectRow();
        else if (choice < 74)  editCell();
        else if (choice < 80)  saveEdits();
        else if (choice < 87)  update();
        else if (choice < 94)  saveNew();
        else if (choice < 97)  restoreState();
        else                   closeOverlays();

        checkStep (i);
    }

    checkFolder();
}

INSTANTIATE_TEST_SUITE_P (Seeds, BrowserLoop, ::testing::Values (1, 2, 3));
} // namespace
} // namespace nemora::test
