#pragma once

#include "presets/PresetMetadata.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace quenlor
{
class Preset;
class PresetManager;

/** The presets panel's list: name, type, author and notes of the presets the manager shows.
    Selecting a row loads its preset while autoload is on, and the table follows the
    manager's selected row. A double click edits a cell in place; a committed edit is kept as
    a pending edit of its preset (shown in the edited colour) until the panel saves them all.
    A name that another preset already has is refused, and a text longer than a cell shows is
    not edited in place. */
class PresetsMetadataTable : public juce::Component,
                             public juce::TableListBoxModel,
                             public juce::ValueTree::Listener
{
public:
    enum ColumnIds
    {
        nameColumn = 1,
        typeColumn,
        authorColumn,
        notesColumn
    };

    /** The in-place editor of one cell: a label that commits trimmed text only when its
        validator accepts it, and closes by itself a while after the last refusal. */
    class EditableTextComponent : public juce::Label,
                                  public juce::Timer
    {
    public:
        EditableTextComponent();

        void textEditorReturnKeyPressed (juce::TextEditor& openEditor) override;
        void textEditorFocusLost (juce::TextEditor& openEditor) override;
        void inputAttemptWhenModal() override;
        void timerCallback() override;

        /** Starts the wait after a refusal that shows the warning, unless one runs already. */
        void startRefusalWait();

        std::function<bool (const juce::String&)> validator = [] (const juce::String&) { return true; };

        static constexpr int rejectMilliseconds = 2100;

    private:
        /** Set while the edit ends because the user went elsewhere (a click outside the editor,
            the focus lost) rather than by Return. */
        bool leaving = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableTextComponent)
    };

    struct CellText
    {
        juce::String text;
        bool edited = false;
    };

    explicit PresetsMetadataTable (PresetManager& manager);
    ~PresetsMetadataTable() override;

    /** The rows; any open cell editor is closed without committing. */
    void setPresetList (std::vector<Preset*> presets);
    const std::vector<Preset*>& getPresetList() const noexcept { return presetList; }

    /** Selects the manager's selected row (or none) without loading anything. */
    void followManagerSelection();

    /** The text a cell shows, cut to maximumCellCharacters. */
    CellText getCellText (int columnId, int row) const;

    /** The whole text an editor of the cell starts from. */
    juce::String getEditText (int columnId, int row) const;
    void setCellText (int columnId, int row, const juce::String& text);

    /** Opens the editor on a cell, as a double click does. */
    void startEditing (int row, int columnId);

    const std::map<Preset*, PresetInfo>& getPendingEdits() const noexcept { return pendingEdits; }

    /** Hands the pending edits over and forgets them. */
    std::map<Preset*, PresetInfo> takePendingEdits();

    /** Takes edits back as pending (those of a save that failed), each for its preset. */
    void restorePendingEdits (const std::map<Preset*, PresetInfo>& edits);

    //==============================================================================
    void resized() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    //==============================================================================
    /** Called after every committed cell edit. */
    std::function<void()> onChange = [] {};

    /** Whether selecting a row loads its preset. */
    bool autoload = false;

    juce::TableListBox& getTableListBox() noexcept { return tableListBox; }
    EditableTextComponent& getCellEditor() noexcept { return cellEditor; }
    juce::Label& getNameWarning() noexcept { return nameWarning; }

    static constexpr int rowHeight = 16;

    /** The most characters a cell shows and its editor takes; a preset's notes may hold far
        more, which would stall painting and editing. A longer text is shown cut, not edited in
        place, and kept whole. */
    static constexpr int maximumCellCharacters = 200;

    static const juce::String nameTakenText;
    static const juce::String notLoadedText;
    static const juce::String tooLongToEditText;

private:
    void createColumns();
    Preset* presetAt (int row) const;
    CellText getWholeCellText (int columnId, int row) const;
    bool isNameTaken (int row, const juce::String& name) const;
    bool isNamePending (const Preset* editedPreset, const juce::String& name) const;

    /** Puts the warning directly right of a cell, twice the column's width or as wide as its
        text needs; left of the cell when the table has no room on the right. */
    void placeWarning (int row, int columnId);

    /** Shows `text` in the warning beside a cell for the refusal wait. */
    void showWarning (int row, int columnId, const juce::String& text);

    PresetManager& presetManager;
    std::vector<Preset*> presetList;
    std::map<Preset*, PresetInfo> pendingEdits;

    juce::TableListBox tableListBox;
    juce::Font cellFont { 14.0f };
    EditableTextComponent cellEditor;
    juce::Label nameWarning;

    /** Our own handle on the manager's selection tree: listeners belong to a handle, so this
        one goes with the table. */
    juce::ValueTree selection;

    /** Set while the table takes the manager's row: that row is loaded already. */
    bool followingManager = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsMetadataTable)
};
} // namespace quenlor
