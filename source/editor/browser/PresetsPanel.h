#pragma once

#include "presets/PresetFiles.h"
#include "presets/PresetFilter.h"
#include "presets/PresetMetadata.h"
#include "editor/browser/FilterTree.h"
#include "editor/browser/PresetsHelpPanel.h"
#include "editor/browser/PresetsMetadataTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace quenlor
{
class Preset;
class PresetManager;

/** The browser overlay: the filter tree at the left, the metadata table beside it, and a top
    band with "save changes" for the pending metadata edits, the title, "autoload selected",
    help and close. Added to its window, sized, shown and hidden by the presets toolbar. */
class PresetsPanel : public juce::Component,
                     public juce::KeyListener,
                     public juce::ComponentListener
{
public:
    explicit PresetsPanel (PresetManager& manager);
    ~PresetsPanel() override;

    /** Fades the panel in (with a fresh tree and list) when hidden, out when visible. */
    void toggleVisible();

    /** Writes every pending metadata edit to its preset file and lists all presets. The edits
        that could not be written stay pending, and the band says why. */
    void saveAllEdits();

    /** After each read of the folder: the old entries are gone, so each pending edit moves to
        the entry of its file (or is dropped with it), and the list and the tree are made
        again. */
    void presetsRescanned();

    /** After a save changed the manager's list in place: the list and the tree are made again;
        the pending edits stay with their entries. */
    void presetsChanged();

    /** The title while the manager reads the folder. */
    static const juce::String readingText;

    //==============================================================================
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;
    void componentVisibilityChanged (juce::Component& component) override;

    //==============================================================================
    juce::TextButton saveChangesButton { "save changes" };
    juce::Label unsavedChangesLabel;
    juce::Label titleLabel;
    juce::ToggleButton autoloadToggle { "autoload selected" };
    juce::TextButton helpButton { "?" };
    juce::TextButton closeButton { "X" };
    FilterTree filterTree;
    PresetsMetadataTable metadataTable;

    /** The tree's selection as the panel has collected it; kept equal to the manager's filter. */
    PresetFilter filter;
    std::vector<Preset*> visiblePresets;
    PresetsHelpPanel helpPanel;

    int bandHeight = 18;
    int fadeMilliseconds = 120;

    static constexpr juce::uint32 saveButtonColour = 0xff006400;

private:
    void changeFilter (bool isSelected, const juce::String& value, bool isType);
    void showVisiblePresets();
    void followManagerFilter();
    void markEditsSaved();
    void showReading();
    void showUnsavedChanges (const juce::String& text);

    /** Gives the unsaved-changes label the width its text needs, up to the controls at the
        band's right end, and the title room only while the two do not meet. */
    void placeUnsavedChangesLabel();
    void applyColours();
    void placeInBand (juce::Component& component, int fittedWidth, int x0, int& room);

    PresetManager& presetManager;

    /** The unsaved-changes label's place as the layout gives it, and where the band's
        right-hand controls begin. */
    juce::Rectangle<int> usualLabelBounds;
    int bandControlsX = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsPanel)
};
} // namespace quenlor
