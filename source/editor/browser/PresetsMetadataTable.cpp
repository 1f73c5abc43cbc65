#include "editor/browser/PresetsMetadataTable.h"

#include "presets/PresetIds.h"
#include "presets/PresetFiles.h"
#include "presets/PresetManager.h"
#include "editor/browser/PresetBrowserColours.h"

#include <cmath>

namespace quenlor
{
namespace
{
constexpr int minimumColumnWidth = 16;
constexpr int maximumColumnWidth = 400;

/** The field of an edit or of a preset's metadata that a column shows; nullptr for a column
    id outside the table. */
template <typename Record>
auto fieldOf (Record& record, int columnId) -> decltype (&record.name)
{
    switch (columnId)
    {
        case PresetsMetadataTable::nameColumn:   return &record.name;
        case PresetsMetadataTable::typeColumn:   return &record.type;
        case PresetsMetadataTable::authorColumn: return &record.author;
        case PresetsMetadataTable::notesColumn:  return &record.notes;
        default:                                 return nullptr;
    }
}
} // namespace

//==============================================================================
PresetsMetadataTable::EditableTextComponent::EditableTextComponent()
{
    setEditable (false, true, false);

    const auto thumb = getLookAndFeel().findColour (juce::Slider::thumbColourId);
    setColour (backgroundWhenEditingColourId, withScaledRgb (thumb, 0.71428573f));
}

void PresetsMetadataTable::EditableTextComponent::textEditorReturnKeyPressed (juce::TextEditor& openEditor)
{
    const auto text = openEditor.getText().trim();

    if (! validator (text))
    {
        if (! leaving)
        {
            startTimer (rejectMilliseconds);
            return;
        }

        // Going elsewhere ends a refused edit: the cell keeps its old text, and the warning
        // shows for its time without each further click starting it again.
        startRefusalWait();
        hideEditor (true);
        return;
    }

    // An accepted edit ends the wait of an earlier refusal: that timer must not drop it.
    stopTimer();
    openEditor.setText (text, false);
    juce::Label::textEditorReturnKeyPressed (openEditor);
}

void PresetsMetadataTable::EditableTextComponent::textEditorFocusLost (juce::TextEditor& openEditor)
{
    const juce::ScopedValueSetter<bool> goingElsewhere (leaving, true);
    juce::Label::textEditorFocusLost (openEditor);
}

void PresetsMetadataTable::EditableTextComponent::inputAttemptWhenModal()
{
    // The open editor makes the label modal: a click anywhere else lands here first, and
    // reaches where it was aimed only once the edit has ended.
    const juce::ScopedValueSetter<bool> goingElsewhere (leaving, true);
    juce::Label::inputAttemptWhenModal();
}

void PresetsMetadataTable::EditableTextComponent::startRefusalWait()
{
    if (! isTimerRunning())
        startTimer (rejectMilliseconds);
}

void PresetsMetadataTable::EditableTextComponent::timerCallback()
{
    const auto refusalOver = getTimerInterval() > 1900;
    stopTimer();

    if (! refusalOver)
        return;

    if (isBeingEdited())
        hideEditor (true);
    else if (onEditorHide != nullptr)
        onEditorHide();   // the edit ended earlier: only the warning is left to take down
}

const juce::String PresetsMetadataTable::nameTakenText { "Another preset already has this name" };
const juce::String PresetsMetadataTable::notLoadedText { "not loaded: this preset file is over 4 MB" };
const juce::String PresetsMetadataTable::tooLongToEditText { "too long to edit here; it is kept as it is" };

//==============================================================================
PresetsMetadataTable::PresetsMetadataTable (PresetManager& manager)
    : presetManager (manager),
      selection (manager.getSelectionTree())
{
    createColumns();

    cellEditor.onEditorHide = [this]
    {
        cellEditor.setVisible (false);

        // A refusal's warning stays for its wait even when the edit ended before.
        if (! cellEditor.isTimerRunning())
            nameWarning.setVisible (false);
    };

    nameWarning.setText (nameTakenText, juce::dontSendNotification);
    addAndMakeVisible (cellEditor);
    addChildComponent (nameWarning);

    selection.addListener (this);
}

PresetsMetadataTable::~PresetsMetadataTable()
{
    selection.removeListener (this);
    tableListBox.setModel (nullptr);
}

void PresetsMetadataTable::createColumns()
{
    addAndMakeVisible (tableListBox);
    tableListBox.setModel (this);

    auto& header = tableListBox.getHeader();
    header.addColumn ("name", nameColumn, 150, minimumColumnWidth, maximumColumnWidth);
    header.addColumn ("type", typeColumn, 50, minimumColumnWidth, maximumColumnWidth);
    header.addColumn ("author", authorColumn, 100, minimumColumnWidth, maximumColumnWidth);
    header.addColumn ("notes", notesColumn, 200, minimumColumnWidth, maximumColumnWidth);
    header.setStretchToFitActive (true);

    tableListBox.setMultipleSelectionEnabled (false);
    tableListBox.setRowHeight (rowHeight);
    tableListBox.updateContent();
}

//==============================================================================
void PresetsMetadataTable::setPresetList (std::vector<Preset*> presets)
{
    // The open editor's row would name another preset in the new list.
    if (cellEditor.isBeingEdited())
        cellEditor.hideEditor (true);

    presetList = std::move (presets);
    tableListBox.updateContent();
    tableListBox.repaint();
}

void PresetsMetadataTable::followManagerSelection()
{
    const juce::ScopedValueSetter<bool> following (followingManager, true);

    if (const auto row = presetManager.getSelectedIndex(); row.has_value() && (int) *row < getNumRows())
        tableListBox.selectRow ((int) *row);
    else
        tableListBox.deselectAllRows();
}

Preset* PresetsMetadataTable::presetAt (int row) const
{
    if (row < 0 || row >= (int) presetList.size())
        return nullptr;

    return presetList[(size_t) row];
}

PresetsMetadataTable::CellText PresetsMetadataTable::getWholeCellText (int columnId, int row) const
{
    auto* preset = presetAt (row);
    const auto* own = preset != nullptr ? fieldOf (preset->metadata, columnId) : nullptr;

    if (own == nullptr)
        return {};

    if (const auto edit = pendingEdits.find (preset); edit != pendingEdits.end())
        if (const auto* edited = fieldOf (edit->second, columnId); edited->isNotEmpty())
            return { *edited, true };

    return { *own, false };
}

PresetsMetadataTable::CellText PresetsMetadataTable::getCellText (int columnId, int row) const
{
    auto cell = getWholeCellText (columnId, row);
    cell.text = cell.text.substring (0, maximumCellCharacters);
    return cell;
}

juce::String PresetsMetadataTable::getEditText (int columnId, int row) const
{
    return getWholeCellText (columnId, row).text;
}

void PresetsMetadataTable::setCellText (int columnId, int row, const juce::String& text)
{
    auto* preset = presetAt (row);

    if (preset == nullptr)
        return;

    auto edit = pendingEdits[preset];

    if (auto* field = fieldOf (edit, columnId))
        *field = text;

    pendingEdits[preset] = edit;
}

std::map<Preset*, PresetInfo> PresetsMetadataTable::takePendingEdits()
{
    auto edits = std::move (pendingEdits);
    pendingEdits.clear();
    tableListBox.repaint();
    return edits;
}

void PresetsMetadataTable::restorePendingEdits (const std::map<Preset*, PresetInfo>& edits)
{
    for (const auto& [preset, edit] : edits)
        pendingEdits[preset] = edit;

    tableListBox.repaint();
}

bool PresetsMetadataTable::isNameTaken (int row, const juce::String& name) const
{
    const auto* preset = presetAt (row);

    // Names of edits not yet saved are as good as taken: saving two alike would number one.
    if (isNamePending (preset, name))
        return true;

    if (! presetManager.nameExists (name))
        return false;

    // Committing a preset's own name unchanged is no clash.
    return preset == nullptr || preset->metadata.name != name;
}

bool PresetsMetadataTable::isNamePending (const Preset* editedPreset, const juce::String& name) const
{
    for (const auto& [preset, edit] : pendingEdits)
        if (preset != editedPreset && edit.name.isNotEmpty() && edit.name == name)
            return true;

    return false;
}

//==============================================================================
void PresetsMetadataTable::resized()
{
    tableListBox.setBounds (getLocalBounds());
}

int PresetsMetadataTable::getNumRows()
{
    return (int) presetList.size();
}

void PresetsMetadataTable::paintRowBackground (juce::Graphics& g, int row, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (findColour (selectionColourId));
    else if (row % 2 != 0)
        g.fillAll (findColour (alternateRowColourId));
}

void PresetsMetadataTable::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    const auto cell = getCellText (columnId, row);

    g.setColour (findColour (cell.edited ? editedTextColourId : cellTextColourId));
    g.setFont (cellFont);
    g.drawText (cell.text, juce::Rectangle<int> (2, 0, width - 4, height), juce::Justification::centredLeft, true);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 0.2f);
}

void PresetsMetadataTable::cellDoubleClicked (int row, int columnId, const juce::MouseEvent&)
{
    startEditing (row, columnId);
}

void PresetsMetadataTable::placeWarning (int row, int columnId)
{
    const auto cell = tableListBox.getCellPosition (columnId, row, true);

    // A message is read whole: never squeezed below its text's width, nor hung past the
    // table's right edge, where the last column's warning would not be seen. Twice the
    // column's width right of the cell where that fits; else as much of it as the table has
    // room for right of the cell; else just the text's width left of it.
    auto& look = getLookAndFeel();
    const auto needed = (int) std::ceil (look.getLabelFont (nameWarning).getStringWidthFloat (nameWarning.getText())
                                         + (float) look.getLabelBorderSize (nameWarning).getLeftAndRight());
    const auto wanted = juce::jmax (2 * cell.getWidth(), needed);
    const auto roomRight = getWidth() - cell.getRight();
    const auto roomLeft = cell.getX();

    auto bounds = cell.withX (cell.getRight()).withWidth (juce::jmin (wanted, roomRight));

    if (needed > roomRight)
    {
        if (needed <= roomLeft)
            bounds = cell.withWidth (needed).withRightX (cell.getX());
        else
            bounds = cell.withWidth (juce::jmin (needed, getWidth())).withRightX (getWidth());
    }

    nameWarning.setBounds (bounds);
    nameWarning.setColour (juce::Label::backgroundColourId, findColour (warningBackgroundColourId));
}

void PresetsMetadataTable::showWarning (int row, int columnId, const juce::String& text)
{
    nameWarning.setText (text, juce::dontSendNotification);
    placeWarning (row, columnId);
    nameWarning.setVisible (true);
    cellEditor.stopTimer();
    cellEditor.startRefusalWait();
}

void PresetsMetadataTable::startEditing (int row, int columnId)
{
    // A refusal in another cell must not close this new editor.
    cellEditor.stopTimer();
    nameWarning.setVisible (false);

    // An edit that could never be saved is not begun. The stand-in has no file to refuse it:
    // its edits stay in memory.
    if (const auto* preset = presetAt (row); preset != nullptr && preset->kind != PresetFileKind::none && ! preset->isWritable())
    {
        const auto why = preset->kind == PresetFileKind::tooLarge ? PresetWriteResult::tooLarge : PresetWriteResult::readOnly;
        showWarning (row, columnId, describePresetWriteResult (why));
        return;
    }

    const auto text = getEditText (columnId, row);

    // Nor is one of a text too long for the editor: it would start from the cut text and,
    // committed, replace the whole.
    if (text.length() > maximumCellCharacters)
    {
        showWarning (row, columnId, tooLongToEditText);
        return;
    }

    cellEditor.setText (text, juce::dontSendNotification);

    if (columnId == nameColumn)
    {
        cellEditor.validator = [this, row] (const juce::String& typed)
        {
            const auto taken = isNameTaken (row, typed);
            nameWarning.setText (nameTakenText, juce::dontSendNotification);
            placeWarning (row, nameColumn);
            nameWarning.setVisible (taken);
            return ! taken;
        };
    }
    else
    {
        cellEditor.validator = [] (const juce::String&) { return true; };
    }

    cellEditor.onTextChange = [this, columnId, row]
    {
        setCellText (columnId, row, cellEditor.getText());
        onChange();
    };

    const auto cell = tableListBox.getCellPosition (columnId, row, true);
    cellEditor.setBounds (cell.getX() - 2, cell.getY() - 1, cell.getWidth() + 4, cell.getHeight() + 4);
    cellEditor.setVisible (true);
    cellEditor.showEditor();

    placeWarning (row, columnId);
}

void PresetsMetadataTable::selectedRowsChanged (int lastRowSelected)
{
    if (! autoload || followingManager)
        return;

    if (lastRowSelected < 0)
        presetManager.clearSelection();
    else if ((size_t) lastRowSelected < presetManager.getVisibleCount())
        presetManager.loadPresetByIndex ((size_t) lastRowSelected);

    if (const auto* preset = presetAt (lastRowSelected); preset != nullptr && ! preset->isLoadable())
        showWarning (lastRowSelected, nameColumn, notLoadedText);
}

void PresetsMetadataTable::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != presetIds::index)
        return;

    const auto index = tree.getProperty (property);

    if (index.isInt())
        tableListBox.selectRow ((int) index);
    else if (! tree.hasProperty (property))
        tableListBox.deselectAllRows();   // the manager forgot its row: so does the table
}
} // namespace quenlor
