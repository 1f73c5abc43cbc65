/*
 * Builds the preset bar, points the preset manager's callbacks at the name button and the presets
 * panel, and polls the undo manager on a timer to keep the modification count, the
 * "original"/"edited" label and the manager's changes flag current. The two browser overlays are
 * owned here but become children of the toolbar's parent once it has one, and layoutOverlays keeps
 * them sized as the parent or the toolbar moves. The destructor puts empty callbacks into the
 * manager, since the manager can call them after the toolbar is gone.
 */
#include "editor/browser/PresetsToolbar.h"

#include "presets/PresetManager.h"
#include "editor/browser/PresetBrowserColours.h"

namespace quenlor
{
namespace
{
constexpr int stripWidth = 225;
// These widths sum to stripWidth (29+29+37+26+26+78 = 225), so the cells exactly fill the strip at
// the right end.
constexpr int cellWidths[] = { 29, 29, 37, 26, 26, 78 };   // «, », save, undo, redo, mods
constexpr float compareFontScale = 0.629f;

const juce::String originalText { "original" };
const juce::String editedText { "edited" };
} // namespace

PresetsToolbar::PresetsToolbar (PresetManager& manager, juce::UndoManager* undo)
    : nextButton (juce::String::fromUTF8 ("\xc2\xbb")),
      previousButton (juce::String::fromUTF8 ("\xc2\xab")),
      undoManager (undo),
      programPanel (manager),
      presetsPanel (manager),
      presetManager (manager)
{
    modsLabel.setJustificationType (juce::Justification::centredLeft);

    compareLabel.setName ("compare");
    compareLabel.setText (originalText, juce::dontSendNotification);
    compareLabel.setJustificationType (juce::Justification::centredTop);
    // The label's own text colour is kept, and the background is drawn from its contrast at alpha
    // 128.
    compareLabel.savedTextColour = compareLabel.findColour (juce::Label::textColourId);
    compareLabel.setColour (juce::Label::backgroundColourId,
                            compareLabel.savedTextColour.contrasting (0.9f).withAlpha ((juce::uint8) 128));

    addAndMakeVisible (nameButton);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    addAndMakeVisible (modsLabel);

    undoButton.onClick = [this]
    {
        if (undoManager != nullptr && undoManager->canUndo())
            undoManager->undo();

        // Recolours at once rather than waiting up to one timer tick.
        updateUndoButton();
    };

    redoButton.onClick = [this]
    {
        if (undoManager != nullptr && undoManager->canRedo())
            undoManager->redo();
    };

    startTimer (timerMilliseconds);

    addAndMakeVisible (compareLabel);
    compareLabel.setText (originalText, juce::dontSendNotification);
    compareLabel.onClick = [this] { revert(); };
    compareLabel.setTooltip ("Warning! Click here to delete all modifications. Use Undo to go back without loosing them.");
    undoButton.setTooltip ("Undo");
    redoButton.setTooltip ("Redo or see number of modifications");

    nameButton.onClick = [this] { presetsPanel.toggleVisible(); };
    nextButton.onClick = [this] { stepToNext(); };
    previousButton.onClick = [this] { stepToPrevious(); };
    saveButton.onClick = [this] { programPanel.toggleVisible(); };

    presetManager.onPresetLoaded = [this] (const Preset* preset)
    {
        nameButton.setButtonText (preset->metadata.name);
    };
    // An empty callback, so the manager never calls into the toolbar for state changes.
    presetManager.onStateModified = [] {};
    presetManager.onPresetsRescanned = [this] { presetsPanel.presetsRescanned(); };
    presetManager.onPresetsChanged = [this] { presetsPanel.presetsChanged(); };
    presetManager.onPresetNotLoaded = [this] (const Preset* preset)
    {
        // The sound stays the one loaded before; the button says why it did not change.
        nameButton.setButtonText (preset->metadata.name + " " + PresetsMetadataTable::notLoadedText);
    };

    // Shows the name and records the restore count, which the timer compares against.
    showCurrentPresetName();
}

PresetsToolbar::~PresetsToolbar()
{
    stopTimer();

    // The manager lives on with the processor after the editor closes.
    presetManager.onPresetLoaded = [] (const Preset*) {};
    presetManager.onStateModified = [] {};
    presetManager.onPresetsRescanned = [] {};
    presetManager.onPresetsChanged = [] {};
    presetManager.onPresetNotLoaded = [] (const Preset*) {};
}

void PresetsToolbar::showCurrentPresetName()
{
    // Recorded with the name, so the timer re-shows it only after a further restore.
    restoresShown = presetManager.getRestoreCount();
    nameButton.setButtonText (presetManager.getCurrentPresetName());
}

//==============================================================================
void PresetsToolbar::stepToPrevious()
{
    // Loads only when the manager returns a preset; null leaves the current sound alone.
    if (const auto* preset = presetManager.selectPreviousPreset())
        presetManager.loadPresetByPointer (preset);
}

void PresetsToolbar::stepToNext()
{
    if (const auto* preset = presetManager.selectNextPreset())
        presetManager.loadPresetByPointer (preset);
}

int PresetsToolbar::countModifications() const
{
    // A divisor below 1 would divide by zero; it counts as 1.
    return undoManager->getNumberOfUnitsTakenUpByStoredCommands() / juce::jmax (1, unitsPerModification);
}

void PresetsToolbar::updateUndoButton()
{
    if (undoManager == nullptr)
        return;

    // The undo button takes the "on" colour while an undo is possible.
    const auto colourId = undoManager->canUndo() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId;
    undoButton.setColour (juce::TextButton::buttonColourId, getLookAndFeel().findColour (colourId));
}

void PresetsToolbar::revert()
{
    // Does nothing while an undo or redo is already running, since stepping back then would nest
    // inside it.
    if (undoManager == nullptr || undoManager->isPerformingUndoRedo())
        return;

    modificationCount = countModifications();

    // Steps back until nothing is left to undo or modificationCount + 1 undos have run; the
    // history is cleared afterwards, so there is nothing to redo.
    for (int i = 0; i <= modificationCount && undoManager->canUndo(); ++i)
        undoManager->undo();

    updateUndoButton();
    compareLabel.setText (originalText, juce::sendNotificationSync);
    presetManager.clearChangesReported();
    undoManager->clearUndoHistory();
}

void PresetsToolbar::timerCallback()
{
    // Skipped while an undo or redo runs, so the count is not read mid-step.
    if (undoManager != nullptr && ! undoManager->isPerformingUndoRedo())
    {
        modificationCount = countModifications();
        modsLabel.setText ("mods " + juce::String (modificationCount), juce::dontSendNotification);
        updateUndoButton();
        compareLabel.setText (modificationCount != 0 ? editedText : originalText, juce::dontSendNotification);

        // The manager is told whether any modification is stored, so it agrees with the label.
        if (modificationCount <= 0)
            presetManager.clearChangesReported();
        else
            presetManager.setChangesReported();
    }

    // "save" is disabled while the presets panel is shown.
    saveButton.setEnabled (! presetsPanel.isVisible());

    // A host's state restore replaces the current preset without a load.
    if (presetManager.getRestoreCount() != restoresShown)
        showCurrentPresetName();
}

//==============================================================================
void PresetsToolbar::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Undo, redo and mods take the top half of the bar; for h = 30 that is 16 pixels.
    const auto halfHeight = juce::jmin (h, h / 2 + 1);

    // Example: w = 400 gives the name button x = 1 and width 173; the strip starts at 175.
    nameButton.setBounds (1, 0, juce::jmax (0, w - stripWidth - 2), h);

    juce::Component* cells[] = { &previousButton, &nextButton, &saveButton, &undoButton, &redoButton, &modsLabel };
    auto x = w - stripWidth;

    for (size_t i = 0; i < std::size (cells); ++i)
    {
        // The first three cells (previous, next, save) take the full height; the others share the
        // top half.
        const auto cellHeight = i < 3 ? h : halfHeight;
        cells[i]->setBounds (x + 1, 0, cellWidths[i] - 2, cellHeight);
        x += cellWidths[i];
    }

    const auto lineHeight = h / 2 + 1;
    // The compare label sits under undo and redo together, one half-line down and two pixels
    // shorter than the half-line.
    compareLabel.setBounds (undoButton.getBounds().getUnion (redoButton.getBounds())
                                .translated (0, lineHeight)
                                .withHeight (juce::jmax (0, lineHeight - 2)));
    compareLabel.setFont (juce::Font ((float) lineHeight * compareFontScale));
}

void PresetsToolbar::colourChanged()
{
    auto& look = getLookAndFeel();
    setPresetBrowserColours (look);

    const auto textColour = look.findColour (juce::Label::textColourId);
    // The four text buttons get a faint contrasting fill at alpha 51.
    const auto buttonColour = textColour.contrasting (0.9f).withAlpha ((juce::uint8) 51);

    for (auto* button : { &nameButton, &nextButton, &previousButton, &saveButton })
        button->setColour (juce::TextButton::buttonColourId, buttonColour);

    compareLabel.setColour (juce::Label::textColourId, textColour);
}

//==============================================================================
void PresetsToolbar::parentHierarchyChanged()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    layoutOverlays();

    // Set visible before the toggle, so the toggle starts from the visible state whatever it was
    // before.
    presetsPanel.setVisible (true);

    // Added only when not already a child, since this runs on every change of the hierarchy.
    if (presetsPanel.getParentComponent() != parent)
        parent->addChildComponent (presetsPanel);

    presetsPanel.toggleVisible();

    if (programPanel.getParentComponent() != parent)
        parent->addChildComponent (programPanel);

    // The program panel starts hidden; its button fades it in.
    programPanel.setVisible (false);
}

void PresetsToolbar::parentSizeChanged()
{
    layoutOverlays();
}

void PresetsToolbar::moved()
{
    // The presets panel reaches down to the toolbar's top edge.
    layoutOverlays();
}

void PresetsToolbar::layoutOverlays()
{
    if (auto* parent = getParentComponent())
    {
        programPanel.setBounds (parent->getLocalBounds());
        // Height is the toolbar's y clamped to the parent: a toolbar at y = 300 in a 400-high
        // parent gives 300, and a negative y gives 0.
        presetsPanel.setBounds (0, 0, parent->getWidth(), juce::jlimit (0, parent->getHeight(), getY()));
    }
}
} // namespace quenlor
