#pragma once

#include "editor/browser/ClickLabel.h"
#include "editor/browser/ClickUndo.h"
#include "editor/browser/PresetsPanel.h"
#include "editor/browser/ProgramPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace quenlor
{
class PresetManager;

/** The one-line preset bar: the current preset's name (opens the presets panel), previous
    and next, "save" (opens the program panel), undo and redo, the modification count, and
    "original"/"edited", which reverts every modification when clicked. It owns both browser
    overlays and adds them to its own parent, which they cover. */
class PresetsToolbar : public juce::Component,
                       public juce::Timer
{
public:
    /** The undo manager may be null: undo, redo and revert then do nothing. */
    PresetsToolbar (PresetManager& manager, juce::UndoManager* undo);
    ~PresetsToolbar() override;

    /** Colours the undo button by whether an undo is possible. */
    void updateUndoButton();

    /** Loads the previous or next preset of the visible list; nothing when it is empty. */
    void stepToPrevious();
    void stepToNext();

    /** Undoes every stored change back to the loaded sound and forgets them. */
    void revert();

    //==============================================================================
    void parentHierarchyChanged() override;
    void resized() override;
    void moved() override;
    void parentSizeChanged() override;
    void colourChanged() override;
    void timerCallback() override;

    /** Stops the toolbar's own timer: the owner calls `timerCallback` every
        `timerMilliseconds` from a timer it runs anyway, so that one wakeup serves both. */
    void takeTicksFromOwner() { stopTimer(); }

    //==============================================================================
    juce::TextButton nameButton;
    juce::TextButton nextButton;
    juce::TextButton previousButton;
    juce::TextButton saveButton { "save" };
    ClickUndo undoButton { ClickUndo::Icon::undo };
    ClickUndo redoButton { ClickUndo::Icon::redo };
    int modificationCount = 0;
    juce::Label modsLabel;
    ClickLabel compareLabel;
    juce::UndoManager* undoManager;

    /** Units of the undo manager's storage that count as one modification; set by the owner. */
    int unitsPerModification = 100;

    ProgramPanel programPanel;
    PresetsPanel presetsPanel;

    static constexpr int timerMilliseconds = 60;

private:
    int countModifications() const;
    void layoutOverlays();
    void showCurrentPresetName();

    PresetManager& presetManager;

    /** The manager's count of state restores when the name was last shown. */
    std::uint64_t restoresShown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsToolbar)
};
} // namespace quenlor
