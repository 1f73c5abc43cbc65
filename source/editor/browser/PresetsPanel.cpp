/*
 * The bulk metadata editor that fades in over the editor. The filter tree takes the left fifth and
 * the metadata table takes the rest, under a header band holding the save button, the
 * unsaved-changes note, the title, the autoload toggle, "?" and "X". Clicks in the filter tree
 * edit a local copy of the filter, push it to the preset manager and refill the table from the
 * manager's visible presets. Table edits arm the save button; saveAllEdits writes each pending
 * edit through the manager and queues the failed ones again. Before each fade-in, toggleVisible
 * brings the filter, tree, rows, selection and colours back in line with the manager.
 */
#include "editor/browser/PresetsPanel.h"

#include "presets/PresetFiles.h"
#include "presets/PresetManager.h"
#include "editor/browser/PlainEscape.h"
#include "editor/browser/PresetBrowserColours.h"

#include <cmath>

namespace quenlor
{
namespace
{
const juce::String unsavedChangesText { "<<< Unsaved changes will be lost" };
const juce::String titleText { "Bulk Edit Preset Info" };

/** The values of `values` that `existing` holds. */
std::set<juce::String> keepExisting (const std::set<juce::String>& values, const juce::StringArray& existing)
{
    std::set<juce::String> kept;

    for (const auto& value : values)
        if (existing.contains (value))
            kept.insert (value);

    return kept;
}
} // namespace

const juce::String PresetsPanel::readingText { "Reading the preset folder..." };

PresetsPanel::PresetsPanel (PresetManager& manager)
    : filterTree (manager),
      metadataTable (manager),
      presetManager (manager)
{
    saveChangesButton.setColour (juce::TextButton::buttonColourId, juce::Colour (saveButtonColour));
    saveChangesButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    unsavedChangesLabel.setText (unsavedChangesText, juce::dontSendNotification);
    unsavedChangesLabel.setEditable (false, false, false);
    unsavedChangesLabel.setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));

    titleLabel.setText (titleText, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::horizontallyCentred);
    titleLabel.setFont (juce::Font (0.8f * (float) bandHeight));

    // Both states are set here because this one is set without a notification, so the toggle's
    // onClick does not run to copy it into the table.
    autoloadToggle.setToggleState (true, juce::dontSendNotification);
    metadataTable.autoload = true;

    addKeyListener (this);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (filterTree);
    addAndMakeVisible (saveChangesButton);
    saveChangesButton.setEnabled (false);
    addChildComponent (unsavedChangesLabel);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (autoloadToggle);
    addAndMakeVisible (helpButton);
    addAndMakeVisible (metadataTable);
    addAndMakeVisible (closeButton);
    addAndMakeVisible (helpPanel);
    // The help overlay was just made visible, so this call takes its fade-out branch and the panel
    // starts with help hidden.
    helpPanel.toggleVisible();

    saveChangesButton.onClick = [this] { saveAllEdits(); };
    autoloadToggle.onClick = [this] { metadataTable.autoload = autoloadToggle.getToggleState(); };
    helpButton.onClick = [this] { helpPanel.toggleVisible(); };
    metadataTable.onChange = [this]
    {
        saveChangesButton.setEnabled (true);
        showUnsavedChanges (unsavedChangesText);
    };
    closeButton.onClick = [this] { toggleVisible(); };
    filterTree.onTypeSelectionChanged = [this] (bool isSelected, const juce::String& value) { changeFilter (isSelected, value, true); };
    filterTree.onAuthorSelectionChanged = [this] (bool isSelected, const juce::String& value) { changeFilter (isSelected, value, false); };
    // The panel watches the help overlay's visibility so componentVisibilityChanged can dim the
    // title under it.
    helpPanel.addComponentListener (this);

    // The table follows the manager's selection even before the panel is first shown.
    metadataTable.setPresetList (presetManager.getVisiblePresets());
}

PresetsPanel::~PresetsPanel()
{
    helpPanel.removeComponentListener (this);
    removeKeyListener (this);
}

//==============================================================================
void PresetsPanel::toggleVisible()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (! isVisible())
    {
        // Order matters here. The filter is pruned before the tree reloads and the rows are
        // refilled, and the rows are refilled before the selection is followed, because the
        // manager's selected index counts within the new visible list.
        followManagerFilter();
        filterTree.reload();
        showVisiblePresets();
        showReading();
        metadataTable.followManagerSelection();
        applyColours();

        animator.fadeIn (this, fadeMilliseconds);
        grabKeyboardFocus();
        repaint();
        // The panel stays on top only when it is actually showing on screen.
        setAlwaysOnTop (isShowing());
        return;
    }

    // Closing the panel also closes help, so help starts hidden on the next opening.
    if (helpPanel.isVisible())
        helpPanel.toggleVisible();

    animator.fadeOut (this, fadeMilliseconds);
}

void PresetsPanel::followManagerFilter()
{
    // The filter in force may name a type or author that a rescan no longer found; the tree
    // cannot show (or deselect) such a value, so it leaves the filter.
    const auto& inForce = presetManager.getFilter();
    // The local filter is emptied first, so with no filter in force the tree shows nothing
    // selected.
    filter = {};

    if (! inForce.has_value())
        return;

    filter.types = keepExisting (inForce->types, presetManager.getTypes());
    filter.authors = keepExisting (inForce->authors, presetManager.getAuthors());

    // The pruned filter is pushed back only when pruning removed a value. For example, types {pad,
    // lead} with only "pad" still found become {pad} and the manager is updated; when nothing is
    // pruned, no call is made.
    if (filter.types != inForce->types || filter.authors != inForce->authors)
        presetManager.setPresetFilter (filter);
}

void PresetsPanel::showVisiblePresets()
{
    visiblePresets = presetManager.getVisiblePresets();
    metadataTable.setPresetList (visiblePresets);
}

void PresetsPanel::changeFilter (bool isSelected, const juce::String& value, bool isType)
{
    if (isType && isSelected)
        filter.addType (value);
    else if (isType)
        filter.removeType (value);
    else if (isSelected)
        filter.addAuthor (value);
    else
        filter.removeAuthor (value);

    // The manager receives the whole local filter each time, not just the changed value, and the
    // rows are then refilled from its result.
    presetManager.setPresetFilter (filter);
    showVisiblePresets();
}

void PresetsPanel::saveAllEdits()
{
    // When several saves fail, outcome holds the result of the last failure in map order, and the
    // message names only that one.
    auto outcome = PresetWriteResult::written;
    std::map<Preset*, PresetInfo> notWritten;

    // Each save changes its own entry only: every entry stays, and an edit not written stays
    // with its entry, to be saved again.
    for (const auto& [preset, edit] : metadataTable.takePendingEdits())
    {
        // takePendingEdits has already emptied the table's pending edits, so edits not written
        // here are lost unless they are restored below.
        if (const auto result = presetManager.updatePresetMetadata (preset, edit); result != PresetWriteResult::written)
        {
            outcome = result;
            notWritten[preset] = edit;
        }
    }

    // The panel is first marked saved unconditionally; the failure branch below arms it again.
    markEditsSaved();

    // Both the manager's filter and the local copy are cleared, so after a save every preset is
    // listed again and the tree shows no selection.
    presetManager.clearFilter();
    filter = {};
    showVisiblePresets();
    filterTree.reload();
    filterTree.repaint();

    // Nothing may look saved that was not.
    if (outcome != PresetWriteResult::written)
    {
        metadataTable.restorePendingEdits (notWritten);
        saveChangesButton.setEnabled (true);
        // The note then reads "<<< not saved: " followed by the description of the last failing
        // result.
        showUnsavedChanges ("<<< not saved: " + describePresetWriteResult (outcome));
    }
}

void PresetsPanel::showUnsavedChanges (const juce::String& text)
{
    unsavedChangesLabel.setText (text, juce::dontSendNotification);
    unsavedChangesLabel.setVisible (true);
    placeUnsavedChangesLabel();
}

void PresetsPanel::presetsRescanned()
{
    // The entries the edits were made on are gone; each edit goes to the entry read from its
    // file, and one whose file is gone has nothing left to go to.
    std::map<juce::File, PresetInfo> editsByFile;

    // An edit whose preset has no file (an empty juce::File) cannot be matched to a freshly read
    // entry and is dropped.
    for (const auto& [preset, edit] : metadataTable.takePendingEdits())
        if (preset->file != juce::File())
            editsByFile[preset->file] = edit;

    std::map<Preset*, PresetInfo> kept;

    // The loop searches all presets, not just the visible ones, so edits of presets hidden by the
    // filter also carry over.
    for (const auto& entry : presetManager.getPresets())
        if (const auto edit = editsByFile.find (entry->file); edit != editsByFile.end())
            kept[entry.get()] = edit->second;

    metadataTable.restorePendingEdits (kept);

    // When edits carried over, the save button and note keep their current state; only when none
    // survive are they reset.
    if (kept.empty())
        markEditsSaved();

    presetsChanged();
}

void PresetsPanel::presetsChanged()
{
    followManagerFilter();
    filterTree.reload();
    showVisiblePresets();
    showReading();
}

void PresetsPanel::showReading()
{
    // The title shows readingText while the manager reads and the normal title otherwise, so it
    // needs calling again once reading ends.
    titleLabel.setText (presetManager.isReadingPresets() ? readingText : titleText, juce::dontSendNotification);
}

void PresetsPanel::markEditsSaved()
{
    saveChangesButton.setEnabled (false);
    unsavedChangesLabel.setVisible (false);
    placeUnsavedChangesLabel();
}

void PresetsPanel::placeUnsavedChangesLabel()
{
    // The text, the label's borders and the gap of 2 on each side.
    const auto& text = unsavedChangesLabel.getText();
    const auto borders = getLookAndFeel().getLabelBorderSize (unsavedChangesLabel).getLeftAndRight();
    // Example: a text width of 150.3 rounds up to 151, and with borders of 10 this gives 151 + 10
    // + 4 = 165.
    const auto wanted = (int) std::ceil (unsavedChangesLabel.getFont().getStringWidthFloat (text)) + borders + 4;
    const auto room = juce::jmax (0, bandControlsX - usualLabelBounds.getX() + 2);
    // The width never drops below the usual slot plus its gaps. Example: usual width 120, wanted
    // 165 and room 140 give width 140, so the label is 136 wide and the tooltip is set.
    const auto width = juce::jmax (usualLabelBounds.getWidth() + 4, juce::jmin (wanted, room));

    unsavedChangesLabel.setBounds (usualLabelBounds.withWidth (juce::jmax (0, width - 4)));

    // Where even that room is too small (a narrow panel), the whole text is in the tooltip.
    unsavedChangesLabel.setTooltip (wanted > width ? text : juce::String());

    // A long message takes the title's place for as long as it shows.
    titleLabel.setVisible (! unsavedChangesLabel.isVisible() || unsavedChangesLabel.getRight() <= titleLabel.getX());
}

//==============================================================================
void PresetsPanel::mouseUp (const juce::MouseEvent& e)
{
    // Only a click on the panel's own background closes it; a click on a child whose event reaches
    // here does not.
    if (e.originalComponent == this)
        toggleVisible();
}

bool PresetsPanel::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! isPlainEscape (key))
        return false;

    toggleVisible();
    return true;
}

void PresetsPanel::componentVisibilityChanged (juce::Component& component)
{
    // The title is dimmed to alpha 0.1 while help shows and restored to full when help hides.
    if (&component == &helpPanel)
        titleLabel.setAlpha (helpPanel.isVisible() ? 0.1f : 1.0f);
}

void PresetsPanel::colourChanged()
{
    // The palette is derived from the look-and-feel, so it is derived again whenever the colours
    // change.
    applyColours();
}

void PresetsPanel::applyColours()
{
    setPresetBrowserColours (getLookAndFeel());
    // The note uses the edited-cell text colour, matching the cells it warns about.
    unsavedChangesLabel.setColour (juce::Label::textColourId, getLookAndFeel().findColour (editedTextColourId));
}

//==============================================================================
void PresetsPanel::paint (juce::Graphics& g)
{
    // Deriving the palette on each paint writes it into the shared look-and-feel again before it
    // is read below.
    setPresetBrowserColours (getLookAndFeel());

    const auto panel = findColour (panelBackgroundColourId);
    g.fillAll (panel);

    g.setColour (withScaledRgb (panel, 0.71428573f));
    // A 3-pixel strip along the bottom is darker still; for example, a panel red of 181 becomes
    // 129.
    g.fillRect (0, getHeight() - 3, getWidth(), 3);

    g.setColour (findColour (headerBandColourId));
    g.fillRect (0, 0, getWidth(), bandHeight);
}

void PresetsPanel::placeInBand (juce::Component& component, int fittedWidth, int x0, int& room)
{
    const auto band = juce::jmin (getHeight(), bandHeight);
    // Each call takes a slot from the right end of room and shrinks room. Example: room 300 and
    // fitted width 20 give a 24-wide slot at x0 + 276, with the component inset 2 inside it, and
    // room becomes 276.
    const auto width = juce::jmin (fittedWidth + 4, room);
    component.setBounds (x0 + room - width + 2, 2, juce::jmax (0, width - 4), juce::jmax (0, band - 4));
    room -= width;
}

void PresetsPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto band = juce::jmin (h, bandHeight);
    const auto left = juce::jmin (w / 5, w);

    filterTree.setBounds (2, band, juce::jmax (0, left - 4), h - band);
    metadataTable.setBounds (left, band, w - left, h - band);
    // The title is a centred third; for example, w = 600 gives x 200 and width 200.
    titleLabel.setBounds ((w - w / 3) / 2, 0, w / 3, band);

    saveChangesButton.setBounds (0, 0, w, band);
    saveChangesButton.changeWidthToFitText();
    const auto saveWidth = juce::jmin (saveChangesButton.getWidth(), w);
    saveChangesButton.setBounds (2, 2, juce::jmax (0, saveWidth - 4), juce::jmax (0, band - 4));

    const juce::Font labelFont (0.6f * (float) bandHeight);
    unsavedChangesLabel.setFont (labelFont);
    // The label slot is sized for the default message padded with spaces and capped by the width
    // left after the save button; placeUnsavedChangesLabel may widen it later.
    const auto textWidth = (int) std::ceil (labelFont.getStringWidthFloat (" " + unsavedChangesText + " "));
    const auto labelWidth = juce::jmin (textWidth, w - saveWidth);
    usualLabelBounds = { saveWidth + 2, 2, juce::jmax (0, labelWidth - 4), juce::jmax (0, band - 4) };

    // The rest of the band fills from its right end: "X", "?", then the autoload toggle.
    const auto x0 = saveWidth + labelWidth;
    // The rest of the band after the label's slot, which placeInBand consumes from the right.
    auto room = w - x0;

    closeButton.setBounds (x0, 0, room, band);
    closeButton.changeWidthToFitText();
    placeInBand (closeButton, closeButton.getWidth(), x0, room);

    helpButton.setBounds (x0, 0, room, band);
    helpButton.changeWidthToFitText();
    const auto helpWidth = helpButton.getWidth();
    placeInBand (helpButton, helpWidth, x0, room);

    autoloadToggle.setBounds (x0, 0, room, band);
    getLookAndFeel().changeToggleButtonWidthToFitText (autoloadToggle);
    const auto toggleWidth = autoloadToggle.getWidth();
    placeInBand (autoloadToggle, toggleWidth, x0, room);

    // This is the left edge of the autoload toggle's slot, the limit placeUnsavedChangesLabel
    // grows the note up to.
    bandControlsX = x0 + room;
    placeUnsavedChangesLabel();

    // Example: a help width of 20 and a toggle width of 100 give 24 + 104 = 128, the combined
    // slots of "?" and the toggle.
    helpPanel.hintOffset = (helpWidth + 4) + (toggleWidth + 4);
    // The overlay covers the whole panel, so its hints line up with the panel's own layout.
    helpPanel.setBounds (0, 0, w, h);
}
} // namespace quenlor
