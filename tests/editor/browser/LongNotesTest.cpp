// Notes longer than the save form and the table show: the views are cut short, but what the
// user did not edit is saved whole, and an edit of a cut view is refused with a message. Every
// file of the folder is compared byte for byte afterwards.

#include "BrowserFixture.h"

#include "common/CaseName.h"
#include "presets/PresetFiles.h"

#include <ostream>

namespace nemora::test
{
namespace
{
using quenlor::PresetsMetadataTable;

/** Markup, quotes, line breaks, tabs and characters of several scripts, so that any
    re-encoding on the way shows. */
const juce::String notesPattern = juce::String::fromUTF8 ("Sweep <slow> & \"wide\" 'deep'\r\n\tn\xc3\xa4he \xe9\x9f\xb3 \xf0\x9f\x8e\xb9 ");

/** Notes that start with the pattern (at most 64 times) and go on with `padding` 'n's. Most of
    a long note is plain letters: JUCE's parser copies the text read so far at each escaped
    character, so a test file of megabytes must have few of them. */
juce::String variedNotes (int repeats, int padding)
{
    return juce::String::repeatedString (notesPattern, repeats) + juce::String::repeatedString ("n", padding);
}

juce::String notesOfLength (int characters)
{
    const auto repeats = juce::jmin (64, characters / notesPattern.length());
    return variedNotes (repeats, characters - repeats * notesPattern.length());
}

/** The NOTES text of a file as JUCE's own parser reads it (no size bound). */
juce::String notesIn (const juce::File& file)
{
    const auto xml = juce::parseXML (file);
    const auto* notes = xml != nullptr ? xml->getChildByName ("NOTES") : nullptr;
    return notes != nullptr ? notes->getStringAttribute ("TEXT") : juce::String ("<no notes>");
}

class LongNotes : public BrowserFixture
{
protected:
    /** Four MiB of notes, with room for every parameter a save writes (the test file holds one). */
    static constexpr juce::int64 nearlyTheBound = quenlor::maxPresetFileBytes - 16 * 1024;

    juce::String longNotes;
    juce::File longFile;

    /** The standard presets and "f Long.xml" whose notes are `characters` long. */
    void writePresets (int characters)
    {
        writeStandardPresets();
        longNotes = notesOfLength (characters);
        longFile = writeLongPreset();
        ASSERT_EQ (notesIn (longFile), longNotes);
    }

    /** The same with notes that make the file exactly `fileBytes` long: 64 patterns, then as
        many 'n's (one byte each) as the file has room for. */
    void writePresetsOfFileSize (juce::int64 fileBytes)
    {
        writeStandardPresets();
        longNotes = variedNotes (64, 0);
        const auto padding = fileBytes - writeLongPreset().getSize();
        longNotes = variedNotes (64, (int) padding);
        longFile = writeLongPreset();

        ASSERT_EQ (longFile.getSize(), fileBytes);
        ASSERT_EQ (notesIn (longFile), longNotes);
    }

    juce::File writeLongPreset()
    {
        return writeTestPreset (folder, "f Long.xml", TestPreset ("Long", "Pad", "Anna", longNotes).withValue ("ps1", "0.6"));
    }

    /** Every file but the long one, byte for byte. */
    FolderSnapshot othersOf (FolderSnapshot snapshot)
    {
        snapshot.erase ("f Long.xml");
        return snapshot;
    }

    void openProgramPanel()
    {
        tick();
        if (! programPanel().isVisible())
            click (toolbar->saveButton);
        ASSERT_TRUE (programPanel().isVisible());
    }

    void editForm (const juce::String& field, const juce::String& text)
    {
        auto* property = programPanel().getProperty (field);
        ASSERT_NE (property, nullptr);
        property->setText (text);
        programPanel().textPropertyComponentChanged (property);
    }

    void loadLong()
    {
        manager().loadPresetByPointer (findEntry ("Long"));
        ASSERT_EQ (manager().getCurrentPresetName(), "Long");
    }
};

//==============================================================================
// The size of the filed case: a file just under the read bound, with room for the few bytes the
// update adds (a save past the bound writes nothing; PresetFileSafety covers that).
TEST_F (LongNotes, FourMebibytesOfNotesGoThroughUpdateByteForByte)
{
    writePresetsOfFileSize (nearlyTheBound);
    startBrowser();
    loadLong();
    changeParameter ("ps1", 0.25f);
    const auto before = snapshotFolder (folder);

    openProgramPanel();
    EXPECT_EQ (programPanel().getProperty ("Notes")->getText(), longNotes.substring (0, 200)) << "the field shows the start";
    ASSERT_TRUE (programPanel().updateButton.isEnabled());
    click (programPanel().updateButton);

    EXPECT_EQ (programPanel().messageLabel.getText(), "updated f Long.xml");
    EXPECT_TRUE (notesIn (longFile) == longNotes) << "notes of " << notesIn (longFile).length() << " characters";

    const auto xml = juce::parseXML (longFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (quenlor::metadataFromXml (*xml).name, "Long");
    EXPECT_EQ (xml->getChildByAttribute ("id", "ps1")->getStringAttribute ("value").getFloatValue(), 0.25f) << "the sound was updated";
    EXPECT_EQ (othersOf (snapshotFolder (folder)), othersOf (before));
}

struct SaveCase
{
    const char* name;
    bool saveNew;
};

void PrintTo (const SaveCase& c, std::ostream* os) { *os << c.name; }

class LongNotesSaved : public LongNotes, public ::testing::WithParamInterface<SaveCase> {};

TEST_P (LongNotesSaved, StayWholeWhenTheUserEditsTheirFieldAndIsRefused)
{
    writePresets (648);
    startBrowser();
    loadLong();
    changeParameter ("ps1", 0.3f);
    const auto before = snapshotFolder (folder);
    openProgramPanel();

    editForm ("Notes", "typed over the start");
    EXPECT_EQ (programPanel().messageLabel.getText(), quenlor::ProgramPanel::notesTooLongText);
    EXPECT_EQ (programPanel().getProperty ("Notes")->getText(), longNotes.substring (0, 200)) << "back to the start";

    editForm ("Author", "Dora");

    if (GetParam().saveNew)
    {
        editForm ("Name", "Long Two");
        ASSERT_TRUE (programPanel().saveNewButton.isEnabled());
        click (programPanel().saveNewButton);

        EXPECT_TRUE (notesIn (folder.getChildFile ("Long Two.xml")) == longNotes);

        auto after = snapshotFolder (folder);
        EXPECT_EQ (after.erase ("Long Two.xml"), 1u);
        EXPECT_EQ (after, before) << "nothing else was written, the loaded preset's file included";
    }
    else
    {
        ASSERT_TRUE (programPanel().updateButton.isEnabled());
        click (programPanel().updateButton);

        EXPECT_TRUE (notesIn (longFile) == longNotes);
        EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (longFile)).author, "Dora");
        EXPECT_EQ (othersOf (snapshotFolder (folder)), othersOf (before));
    }
}

INSTANTIATE_TEST_SUITE_P (Buttons, LongNotesSaved,
                          ::testing::Values (SaveCase { "update", false }, SaveCase { "save_new", true }), CaseName());

TEST_F (LongNotes, OfTwoHundredCharactersAreEditedWhole)
{
    writePresets (200);
    startBrowser();
    loadLong();
    openProgramPanel();
    EXPECT_EQ (programPanel().getProperty ("Notes")->getText(), longNotes);

    editForm ("Notes", "short now");
    EXPECT_NE (programPanel().messageLabel.getText(), quenlor::ProgramPanel::notesTooLongText);
    ASSERT_TRUE (programPanel().updateButton.isEnabled());
    click (programPanel().updateButton);

    EXPECT_EQ (notesIn (longFile), "short now");
}

//==============================================================================
TEST_F (LongNotes, BulkEditsBesideThemLeaveThemByteForByte)
{
    writePresetsOfFileSize (nearlyTheBound);
    startBrowser();
    openPresetsPanel();
    const auto before = snapshotFolder (folder);
    const auto row = names (table().getPresetList()).indexOf ("Long");
    ASSERT_GE (row, 0);

    EXPECT_EQ (table().getCellText (PresetsMetadataTable::notesColumn, row).text, longNotes.substring (0, 200));

    commitCell (table(), row, PresetsMetadataTable::typeColumn, "Drone");
    commitCell (table(), row, PresetsMetadataTable::authorColumn, "Dora");
    commitCell (table(), 0, PresetsMetadataTable::notesColumn, "lower");
    click (presetsPanel().saveChangesButton);

    EXPECT_TRUE (notesIn (longFile) == longNotes);
    const auto metadata = quenlor::metadataFromXml (*juce::parseXML (longFile));
    EXPECT_EQ (metadata.type, "Drone");
    EXPECT_EQ (metadata.author, "Dora");
    EXPECT_EQ (notesIn (folder.getChildFile ("a Bass.xml")), "lower");

    auto after = snapshotFolder (folder);
    after.erase ("a Bass.xml");
    auto expected = before;
    expected.erase ("a Bass.xml");
    EXPECT_EQ (othersOf (after), othersOf (expected)) << "only the two edited files were written";
}

TEST_F (LongNotes, AreNotOpenedInTheTableAndTheWarningSaysWhyWithinTheTable)
{
    writePresets (648);
    startBrowser();
    openPresetsPanel();
    const auto row = names (table().getPresetList()).indexOf ("Long");
    ASSERT_GE (row, 0);

    table().startEditing (row, PresetsMetadataTable::notesColumn);

    EXPECT_FALSE (table().getCellEditor().isBeingEdited());
    const auto& warning = table().getNameWarning();
    ASSERT_TRUE (warning.isVisible());
    EXPECT_EQ (warning.getText(), PresetsMetadataTable::tooLongToEditText);

    // The notes column is the table's last: the warning goes left of the cell, whole.
    auto& look = table().getLookAndFeel();
    const auto textWidth = look.getLabelFont (table().getNameWarning()).getStringWidthFloat (warning.getText());
    EXPECT_GE ((float) look.getLabelBorderSize (table().getNameWarning()).subtractedFrom (warning.getLocalBounds()).getWidth(), textWidth);
    EXPECT_GE (warning.getX(), 0);
    EXPECT_LE (warning.getRight(), table().getWidth());

    table().getCellEditor().timerCallback();
    EXPECT_FALSE (warning.isVisible());
    EXPECT_TRUE (table().getPendingEdits().empty());

    // Short notes open as they are.
    table().startEditing (0, PresetsMetadataTable::notesColumn);
    EXPECT_TRUE (table().getCellEditor().isBeingEdited());
}
} // namespace
} // namespace nemora::test
