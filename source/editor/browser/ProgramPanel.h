#pragma once

#include "presets/PresetFiles.h"
#include "presets/PresetMetadata.h"
#include "editor/browser/MessageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
class PresetManager;

/** The save form of the browser, over the whole window: the current preset's name, type,
    author and notes, "update" (the live sound and this metadata over the current preset's
    file), "save new" (a new preset file named after the name) and "close". A message line
    guides, previews the new file name, says what a save wrote or why a name, an edit or a
    save is refused; it wraps onto more lines rather than cut a message short. */
class ProgramPanel : public juce::Component,
                     public juce::TextPropertyComponent::Listener
{
public:
    explicit ProgramPanel (PresetManager& manager);
    ~ProgramPanel() override;

    /** Fades the panel in (with the form filled from the current preset) when hidden, out when
        visible. */
    void toggleVisible();

    /** The form's metadata; notes too long for their field are the current preset's own,
        whole. */
    PresetMetadata collectPresetInfo() const;
    void disableSaveButtons();

    void update();
    void saveNew();

    //==============================================================================
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void textPropertyComponentChanged (juce::TextPropertyComponent* property) override;

    /** The text property of the form with this name ("Name", "Type", "Author", "Notes"). */
    juce::TextPropertyComponent* getProperty (const juce::String& name) const;

    //==============================================================================
    juce::PropertyPanel propertyPanel;
    MessageLabel messageLabel;
    juce::TextButton updateButton { "update" };
    juce::TextButton saveNewButton { "save new" };
    juce::TextButton closeButton { "close" };

    juce::Value nameValue;
    juce::Value fileNameValue;
    juce::Value typeValue;
    juce::Value authorValue;
    juce::Value notesValue;

    /** The notes as the form was filled with them, whole; the field may show only their start. */
    juce::String fullNotes;

    bool hasFile = true;
    bool updateEnabled = false;
    bool saveNewEnabled = false;
    bool nameRejected = false;
    int fadeMilliseconds = 120;

    static const juce::String guidanceText;
    static const juce::String fileNamePreviewText;
    static const juce::String nameTakenText;
    static const juce::String notesTooLongText;

    /** Followed by the file's name, they say what "save new" and "update" wrote. */
    static const juce::String savedAsText;
    static const juce::String updatedText;

    /** The most characters the form's "Notes" field shows and takes. A preset's notes may hold
        far more, which would stall the editor: such notes show their start, are not edited
        here and are saved whole. */
    static constexpr int maximumNotesCharacters = 200;

private:
    void addTextProperty (juce::Array<juce::PropertyComponent*>& form, juce::Value& value,
                          const juce::String& name, int maximumCharacters);
    void fillForm();
    void nameEdited (const juce::String& name);
    void applyButtonStates();
    bool isAcceptedAsNewName (const juce::String& name) const;
    bool notesAreLong() const;
    juce::String notesView() const;

    /** Shows a message whole, on as many lines as it needs. */
    void showMessage (const juce::String& text);
    void placeMessage();

    /** Whether the manager's current preset has a file that "update" can write. */
    bool currentPresetHasFile() const;

    /** Whether that file is there but may not be written. */
    bool currentPresetIsReadOnly() const;

    /** Says what a save wrote (`done` and the file's name), or why it wrote nothing. */
    void reportWrite (PresetWriteResult result, const juce::String& done, const juce::File& file);

    PresetManager& presetManager;
    juce::Array<juce::TextPropertyComponent*> textProperties;

    /** Where the message line may grow to, below the form and above the buttons. */
    juce::Rectangle<int> messageRoom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramPanel)
};
} // namespace quenlor
