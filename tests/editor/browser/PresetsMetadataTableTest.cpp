// The metadata table of the presets panel on a real preset manager: cells, in-place editing
// with the duplicate-name check and trimming, autoload and following the manager's row.

#include "BrowserFixture.h"

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "editor/browser/PresetBrowserColours.h"

#include <ostream>

namespace nemora::test
{
namespace
{
using quenlor::PresetsMetadataTable;

// Exercises the presets panel's metadata table against a real preset manager; before each test the
// fixture writes the standard presets, starts the browser and opens the panel. Cell text comes
// from the preset list, overlaid by pending edit records keyed by the row's preset. A commit opens
// the cell editor, types and presses Return: an accepted text is stored, while a refused name
// shows a warning and starts the editor's timer, which later closes the editor and drops the text.
// Parameterised cases run the duplicate-name check, and the last tests tie row selection to the
// manager's current preset through autoload and the manager's notifications.
class MetadataTable : public BrowserFixture
{
protected:
    void SetUp() override
    {
        writeStandardPresets();
        startBrowser();
        openPresetsPanel();
    }

    // One cell editor serves the whole table; the tests below move the same editor from cell to
    // cell.
    PresetsMetadataTable::EditableTextComponent& cellEditor() { return table().getCellEditor(); }

    /** Opens a cell's editor, types `text` and presses Return; true when the editor closed. */
    bool commit (int row, int column, const juce::String& text)
    {
        // Accepted text closes the editor at once, while a refused name keeps it open until its
        // timer fires, so the editor's state tells the two apart.
        commitCell (table(), row, column, text);
        return ! cellEditor().isBeingEdited();
    }

    juce::String pendingName (int row)
    {
        const auto& edits = table().getPendingEdits();
        // Records are keyed by the preset in the current list, so the row is turned into its
        // preset before the lookup.
        const auto found = edits.find (table().getPresetList()[(size_t) row]);
        return found == edits.end() ? juce::String ("<none>") : found->second.name;
    }
};

TEST_F (MetadataTable, ShowsNameTypeAuthorAndNotesInColumns)
{
    auto& header = table().getTableListBox().getHeader();
    // The true argument counts only visible columns.
    ASSERT_EQ (header.getNumColumns (true), 4);

    const juce::StringArray titles { "name", "type", "author", "notes" };

    for (int id = 1; id <= 4; ++id)
    {
        EXPECT_EQ (header.getColumnName (id), titles[id - 1]);
        // Widths outside the range are clamped: 2 becomes the minimum of 16 and 900 the maximum of
        // 400, for each of the four columns.
        header.setColumnWidth (id, 2);
        EXPECT_EQ (header.getColumnWidth (id), 16) << "minimum width";
        header.setColumnWidth (id, 900);
        EXPECT_EQ (header.getColumnWidth (id), 400) << "maximum width";
    }

    EXPECT_EQ (table().getTableListBox().getRowHeight(), 16);
    EXPECT_FALSE (table().getTableListBox().getModel() == nullptr);

    // getCellText takes the column id first and the row second, so (1, 0) is the name of the first
    // preset and (4, 0) its notes.
    EXPECT_EQ (table().getCellText (1, 0).text, "Deep");
    EXPECT_EQ (table().getCellText (2, 0).text, "Bass");
    EXPECT_EQ (table().getCellText (3, 0).text, "Anna");
    EXPECT_EQ (table().getCellText (4, 0).text, "low");
    EXPECT_EQ (table().getCellText (2, 4).text, "") << "a preset without a type";

    // Column 1 with row 5 is one past the five presets, and row -1 is below the list; both give
    // empty text instead of failing.
    EXPECT_EQ (table().getCellText (1, 5).text, "") << "a row past the list";
    EXPECT_EQ (table().getCellText (1, -1).text, "");
    EXPECT_EQ (table().getCellText (5, 0).text, "") << "a column past the table";
    EXPECT_EQ (table().getNumRows(), 5);
}

TEST_F (MetadataTable, ShowsPendingEditsMarkedUntilSaved)
{
    // Column 3 is the author, so this records an edit of row 1's author and the cell then shows it
    // marked.
    table().setCellText (3, 1, "Zoe");
    EXPECT_EQ (table().getCellText (3, 1).text, "Zoe");
    EXPECT_TRUE (table().getCellText (3, 1).edited);
    EXPECT_FALSE (table().getCellText (1, 1).edited) << "the other fields of the row are the preset's";

    table().setCellText (3, 1, "");
    EXPECT_EQ (table().getCellText (3, 1).text, "Ben") << "an empty edit shows the preset's own value";
    EXPECT_FALSE (table().getCellText (3, 1).edited);

    const auto recorded = table().getPendingEdits().size();
    table().setCellText (1, 9, "x");
    EXPECT_EQ (table().getPendingEdits().size(), recorded) << "a row past the list stores nothing";

    // Row 0 is valid but column 7 lies past the table, so a record is created with no field set.
    // Empty record fields mean "not edited", which is why the stored name reads "" rather than the
    // preset's name.
    table().setCellText (7, 0, "x");
    EXPECT_EQ (table().getPendingEdits().size(), recorded + 1);
    EXPECT_EQ (pendingName (0), "") << "a column outside the table stores the record unchanged";
}

TEST_F (MetadataTable, PaintsEditedCellsInTheEditedColourAndStripesOddRows)
{
    table().setCellText (1, 1, "Edited name");

    const auto edited = table().findColour (quenlor::editedTextColourId);
    const auto plain = table().findColour (quenlor::cellTextColourId);
    const auto stripe = table().findColour (quenlor::alternateRowColourId);
    ASSERT_NE (edited, plain);

    // Each call paints the row background and then the cell into a new 150 by 16 image, so stripes
    // and text are seen together as the table draws them.
    const auto cell = [this] (int row, int column)
    {
        return paintImage (150, 16, [&] (juce::Graphics& g)
        {
            table().paintRowBackground (g, row, 150, 16, false);
            table().paintCell (g, row, column, 150, 16, false);
        });
    };

    // More than 20 pixels within a tolerance of 24 of the edited colour show the edited name is
    // drawn in it; row 0's unedited name must give none.
    EXPECT_GT (countPixels (cell (1, 1), [&] (juce::Colour c) { return hasColourOf (c, edited, 24); }), 20);
    EXPECT_EQ (countPixels (cell (0, 1), [&] (juce::Colour c) { return hasColourOf (c, edited, 24); }), 0);
    EXPECT_TRUE (coloursNear (cell (1, 2).getPixelAt (40, 8), stripe, 2)) << "row 1 is striped";
    EXPECT_EQ (cell (0, 2).getPixelAt (40, 8).getAlpha(), 0) << "row 0 is not";
}

//==============================================================================
TEST_F (MetadataTable, OpensTheEditorOverTheCellWithItsText)
{
    // startEditing takes the row first and the column second, the reverse of getCellText.
    table().startEditing (2, PresetsMetadataTable::authorColumn);

    const auto cell = table().getTableListBox().getCellPosition (PresetsMetadataTable::authorColumn, 2, true);
    // The editor is the cell widened by 2 on each side, moved up by 1 and made 4 taller: a cell at
    // (x, y, w, h) gives (x - 2, y - 1, w + 4, h + 4).
    EXPECT_EQ (cellEditor().getBounds(), cell.expanded (2, 0).withY (cell.getY() - 1).withHeight (cell.getHeight() + 4));
    EXPECT_TRUE (cellEditor().isVisible());
    ASSERT_TRUE (cellEditor().isBeingEdited());
    EXPECT_EQ (cellEditor().getCurrentTextEditor()->getText(), "Anna");

    // Twice the column's width right of the cell would leave the table, and the message does
    // not fit in the room right of it: the warning stands beside the cell on the left, whole,
    // within the table.
    auto& warning = table().getNameWarning();
    const auto textWidth = warning.getLookAndFeel().getLabelFont (warning).getStringWidthFloat (warning.getText());
    ASSERT_GT (cell.getRight() + 2 * cell.getWidth(), table().getWidth());
    ASSERT_GT (textWidth + 10, (float) (table().getWidth() - cell.getRight()));
    EXPECT_EQ (warning.getRight(), cell.getX());
    EXPECT_GE (warning.getX(), 0);
    EXPECT_GE ((float) warning.getWidth(), textWidth + 10) << "the text and the label's borders";
    EXPECT_EQ (warning.getY(), cell.getY());

    // Beside the name, where it fits, it stands right of the cell.
    cellEditor().hideEditor (true);
    // In the name column the warning is a box of twice the cell's width, at the cell's height,
    // starting at the cell's right edge.
    table().startEditing (2, PresetsMetadataTable::nameColumn);
    const auto nameCell = table().getTableListBox().getCellPosition (PresetsMetadataTable::nameColumn, 2, true);
    EXPECT_EQ (table().getNameWarning().getBounds(), juce::Rectangle<int> (nameCell.getRight(), nameCell.getY(), 2 * nameCell.getWidth(), nameCell.getHeight()));
}

struct NameCase
{
    const char* name;
    int row;
    const char* typed;
    bool accepted;
    const char* stored;
};

// Prints a case by its name in gtest's messages.
void PrintTo (const NameCase& c, std::ostream* os) { *os << c.name; }

// Runs the MetadataTable fixture's SetUp once for each NameCase.
class MetadataTableNames : public MetadataTable, public ::testing::WithParamInterface<NameCase> {};

TEST_P (MetadataTableNames, AreCheckedAgainstTheOtherPresets)
{
    const auto& c = GetParam();
    int changes = 0;
    // onChange counts notifications: a commit that stores a record fires once, and a refusal or an
    // unchanged name fires none.
    table().onChange = [&changes] { ++changes; };

    EXPECT_EQ (commit (c.row, PresetsMetadataTable::nameColumn, juce::String::fromUTF8 (c.typed)), c.accepted);
    EXPECT_EQ (table().getNameWarning().isVisible(), ! c.accepted);
    EXPECT_EQ (pendingName (c.row), juce::String::fromUTF8 (c.stored));
    // A refused name leaves the editor's timer running; that timer is what later closes the editor
    // and discards the text.
    EXPECT_EQ (cellEditor().isTimerRunning(), ! c.accepted);
    EXPECT_EQ (changes, juce::String (c.stored) == "<none>" ? 0 : 1);
}

// Row 0 is Deep. Another preset's name is refused even with spaces around it, since text is
// trimmed before the check and before it is stored. Typing its own name is accepted but records
// nothing. The check is case-sensitive, so "bright" passes. Clearing row 2's name stores an empty
// name and fires one change.
INSTANTIATE_TEST_SUITE_P (
    Names, MetadataTableNames,
    ::testing::Values (NameCase { "new_name", 0, "Abyss", true, "Abyss" },
                       NameCase { "trimmed", 0, "  Abyss \t", true, "Abyss" },
                       NameCase { "another_presets_name", 0, "Bright", false, "<none>" },
                       NameCase { "another_presets_name_trimmed", 0, " Bright ", false, "<none>" },
                       NameCase { "its_own_name_unchanged", 0, "Deep", true, "<none>" },
                       NameCase { "case_differs", 0, "bright", true, "bright" },
                       NameCase { "cleared", 2, "", true, "" }),
    CaseName());

TEST_F (MetadataTable, NeverRefusesTypeAuthorOrNotes)
{
    // Each column gets a name another preset already has; only the name column runs the duplicate
    // check.
    for (const auto column : { PresetsMetadataTable::typeColumn, PresetsMetadataTable::authorColumn, PresetsMetadataTable::notesColumn })
    {
        EXPECT_TRUE (commit (1, column, "Bright")) << column;
        EXPECT_FALSE (table().getNameWarning().isVisible());
    }

    // Column 4 is notes, so row 1's last commit stood.
    EXPECT_TRUE (table().getCellText (4, 1).edited);
    // The three commits share row 1's record, whose name field stays empty, meaning not edited.
    EXPECT_EQ (table().getPendingEdits().begin()->second.name, "");
}

TEST_F (MetadataTable, RefusedEditorClosesByItselfAndDiscardsItsText)
{
    EXPECT_FALSE (commit (0, PresetsMetadataTable::nameColumn, "Bright"));
    // The refused editor waits 2100 milliseconds before closing itself.
    EXPECT_EQ (cellEditor().getTimerInterval(), 2100);

    // The callback is called directly, so the test does not have to run the message loop for 2.1
    // seconds.
    cellEditor().timerCallback();
    EXPECT_FALSE (cellEditor().isBeingEdited());
    EXPECT_FALSE (cellEditor().isVisible());
    EXPECT_FALSE (table().getNameWarning().isVisible());
    EXPECT_TRUE (table().getPendingEdits().empty());
    EXPECT_FALSE (cellEditor().isTimerRunning());
}

TEST_F (MetadataTable, ALaterEditIsNotDroppedByAnEarlierRefusal)
{
    EXPECT_FALSE (commit (0, PresetsMetadataTable::nameColumn, "Bright"));
    ASSERT_TRUE (cellEditor().isTimerRunning());

    // A new editor in another cell: the old refusal's wait ends.
    table().startEditing (3, PresetsMetadataTable::notesColumn);
    // Starting a new edit stops the pending timer, so the old refusal cannot later close the new
    // editor and drop its text.
    EXPECT_FALSE (cellEditor().isTimerRunning());
    cellEditor().hideEditor (true);

    // A refusal, then an accepted retry in the same editor: the accepted edit stands.
    EXPECT_FALSE (commit (1, PresetsMetadataTable::nameColumn, "Deep"));
    auto* editor = cellEditor().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Retyping in the editor that is still open and pressing Return makes a second commit on the
    // same editor.
    editor->setText ("Brighter", false);
    cellEditor().textEditorReturnKeyPressed (*editor);

    // The accepted retry also stops the refusal's timer, so the new text survives the moment that
    // timer would have fired.
    EXPECT_FALSE (cellEditor().isTimerRunning());
    EXPECT_EQ (pendingName (1), "Brighter");
}

TEST_F (MetadataTable, EscapeDiscardsTheEdit)
{
    table().startEditing (0, PresetsMetadataTable::typeColumn);
    auto* editor = cellEditor().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("Drone", false);
    // hideEditor with true closes the editor without committing, so the typed text never becomes a
    // record.
    cellEditor().hideEditor (true);

    EXPECT_TRUE (table().getPendingEdits().empty());
    EXPECT_FALSE (cellEditor().isVisible());
}

//==============================================================================
TEST_F (MetadataTable, SelectingARowOfAFilteredListLoadsThatPreset)
{
    // A filter of one type and one author; the list keeps the presets that match either.
    quenlor::PresetFilter bassAndBen;
    bassAndBen.addType ("Bass");
    bassAndBen.addAuthor ("Ben");
    manager().setPresetFilter (bassAndBen);
    // The list is handed over from the manager so the rows follow the filtered order.
    table().setPresetList (manager().getVisiblePresets());
    ASSERT_EQ (names (table().getPresetList()), juce::StringArray ({ "Bright", "Deep", "Rumble" }));

    // Autoload is on when the panel opens, so selecting row 2 loads Rumble and stores 2, its index
    // in the filtered list, in the selection tree.
    table().getTableListBox().selectRow (2);

    EXPECT_EQ (manager().getCurrentPresetName(), "Rumble");
    EXPECT_EQ (manager().getSelectionTree().getProperty ("index"), juce::var (2));
    EXPECT_FLOAT_EQ (value ("ps1"), 0.4f);
}

TEST_F (MetadataTable, FollowsTheManagersRow)
{
    click (presetsPanel().autoloadToggle);   // off: only the highlight moves

    // The first step selects row 0 and the second row 1; with autoload off the current preset
    // stays [init].
    manager().selectNextPreset();
    manager().selectNextPreset();
    EXPECT_EQ (table().getTableListBox().getSelectedRow(), 1);
    EXPECT_EQ (manager().getCurrentPresetName(), "[init]");

    manager().selectPreviousPreset();
    EXPECT_EQ (table().getTableListBox().getSelectedRow(), 0);

    // Once the manager has no selection, the table's highlight is cleared too.
    manager().clearSelection();
    EXPECT_EQ (table().getTableListBox().getNumSelectedRows(), 0) << "no row once the manager has none";
}

TEST_F (MetadataTable, WithAutoloadAToolbarStepLoadsTheSameRow)
{
    int loads = 0;
    const quenlor::Preset* last = nullptr;
    // Counts loads through the manager's callback: with autoload on, one toolbar step must load
    // exactly once, the same preset the table's row 0 shows.
    manager().onPresetLoaded = [&] (const quenlor::Preset* p) { ++loads; last = p; };

    manager().selectNextPreset();

    EXPECT_EQ (loads, 1);
    EXPECT_EQ (last, table().getPresetList()[0]);
    EXPECT_EQ (table().getTableListBox().getSelectedRow(), 0);
}

TEST_F (MetadataTable, StopsListeningWhenDestroyed)
{
    {
        // A second table on the same manager with autoload on lives only to the end of this block;
        // afterwards the manager must no longer reach it.
        PresetsMetadataTable second (manager());
        second.autoload = true;
        second.setPresetList (manager().getVisiblePresets());
    }

    int loads = 0;
    manager().onPresetLoaded = [&] (const quenlor::Preset*) { ++loads; };
    // Turns the panel's own table's autoload off, so any later load could only come from the
    // destroyed table.
    click (presetsPanel().autoloadToggle);

    manager().selectNextPreset();
    manager().selectNextPreset();
    EXPECT_EQ (loads, 0) << "neither table loads: one is off, the other gone";
}
} // namespace
} // namespace nemora::test
