/*
 * Offers a form of the current preset's name, type, author and notes that is refilled from the
 * manager each time the panel becomes visible. Edits are checked as they are typed: the flags
 * nameRejected, hasFile, updateEnabled and saveNewEnabled are set in fillForm and in the
 * text-change handler, then pushed to the buttons together by applyButtonStates. "update" rewrites
 * the current preset through savePreset, and "save new" writes a new file through savePresetAs
 * under a file name built from the name. After either save both buttons are off until the next
 * edit or showing, and the message label under the form reports the result.
 */
#include "editor/browser/ProgramPanel.h"

#include "presets/PresetFolders.h"
#include "presets/PresetManager.h"
#include "editor/browser/PresetBrowserColours.h"

#include <cmath>

namespace quenlor
{
namespace
{
constexpr int propertyGap = 5;
constexpr int margin = 5;
constexpr int buttonRowHeight = 20;
constexpr int messageHeight = 20;
constexpr int buttonWidth = 70;
constexpr int buttonGap = 15;
constexpr int centredRowWidth = 225;
} // namespace

const juce::String ProgramPanel::guidanceText { "To save a new preset copy, edit the name" };
const juce::String ProgramPanel::fileNamePreviewText { "Filename for save new will be: " };
const juce::String ProgramPanel::nameTakenText { "Another preset already has this name" };
const juce::String ProgramPanel::savedAsText { "saved as " };
const juce::String ProgramPanel::updatedText { "updated " };
const juce::String ProgramPanel::notesTooLongText { "These notes are too long to edit here; they are kept as they are" };

ProgramPanel::ProgramPanel (PresetManager& manager)
    : presetManager (manager)
{
    // The property panel takes ownership of these components; textProperties keeps plain pointers
    // for lookup and for removing the listener.
    juce::Array<juce::PropertyComponent*> form;
    addTextProperty (form, nameValue, "Name", 40);
    addTextProperty (form, typeValue, "Type", 40);
    addTextProperty (form, authorValue, "Author", 40);
    // The notes field shares its character limit with notesView, so the view always fits the
    // field.
    addTextProperty (form, notesValue, "Notes", maximumNotesCharacters);
    propertyPanel.addProperties (form, propertyGap);

    addAndMakeVisible (propertyPanel);
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (updateButton);
    addAndMakeVisible (saveNewButton);
    addAndMakeVisible (closeButton);

    updateButton.onClick = [this] { update(); };
    saveNewButton.onClick = [this] { saveNew(); };
    closeButton.onClick = [this] { toggleVisible(); };
}

ProgramPanel::~ProgramPanel()
{
    for (auto* property : textProperties)
        property->removeListener (this);
}

void ProgramPanel::addTextProperty (juce::Array<juce::PropertyComponent*>& form, juce::Value& value,
                                    const juce::String& name, int maximumCharacters)
{
    // The final false makes the field single-line.
    auto* property = new juce::TextPropertyComponent (value, name, maximumCharacters, false);
    property->addListener (this);
    textProperties.add (property);
    form.add (property);
}

// Matches the names given to addTextProperty ("Name", "Type", "Author", "Notes"); any other name
// gives nullptr.
juce::TextPropertyComponent* ProgramPanel::getProperty (const juce::String& name) const
{
    for (auto* property : textProperties)
        if (property->getName() == name)
            return property;

    return nullptr;
}

//==============================================================================
void ProgramPanel::toggleVisible()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (! isVisible())
    {
        animator.fadeIn (this, fadeMilliseconds);
        grabKeyboardFocus();
        // Kept on top only when it is actually on screen.
        setAlwaysOnTop (isShowing());
        repaint();
        return;
    }

    animator.fadeOut (this, fadeMilliseconds);
}

void ProgramPanel::visibilityChanged()
{
    // Runs on each becoming visible, the fade-in included, so the form never shows stale values.
    if (isVisible())
        fillForm();
}

void ProgramPanel::fillForm()
{
    const auto& current = presetManager.getCurrent();
    const auto& metadata = current.metadata;

    nameValue = metadata.name;
    // The file-name preview starts from the current name.
    fileNameValue = legalPresetFileName (metadata.name);
    typeValue = metadata.type;
    authorValue = metadata.author;
    fullNotes = metadata.notes;
    notesValue = notesView();

    hasFile = currentPresetHasFile();

    // Every showing starts from the current preset alone, whatever was typed last time.
    nameRejected = false;
    // Example: a writable preset loaded and not yet edited has both buttons off; an unsaved sound
    // with a free, valid name can only be saved new.
    updateEnabled = current.modified && hasFile;
    saveNewEnabled = ! hasFile && isAcceptedAsNewName (metadata.name);
    applyButtonStates();

    // A read-only file is reported at once; otherwise the guidance shows.
    showMessage (currentPresetIsReadOnly() ? describePresetWriteResult (PresetWriteResult::readOnly) : guidanceText);
    propertyPanel.refreshAll();
}

bool ProgramPanel::currentPresetHasFile() const
{
    const auto* preset = presetManager.getCurrent().preset;
    // Needs a preset with a non-default, writable file; currentPresetIsReadOnly differs only in
    // requiring it not writable.
    return preset != nullptr && preset->file != juce::File() && preset->isWritable();
}

bool ProgramPanel::currentPresetIsReadOnly() const
{
    const auto* preset = presetManager.getCurrent().preset;
    return preset != nullptr && preset->file != juce::File() && ! preset->isWritable();
}

bool ProgramPanel::isAcceptedAsNewName (const juce::String& name) const
{
    // Accepted means no refusal reason and no existing preset with that name.
    return whyPresetNameIsRefused (name).isEmpty() && ! presetManager.nameExists (name);
}

bool ProgramPanel::notesAreLong() const
{
    return fullNotes.length() > maximumNotesCharacters;
}

juce::String ProgramPanel::notesView() const
{
    // Example: with a limit of 1000, notes of 1500 characters show their first 1000, and
    // collectPresetInfo still saves all 1500.
    return fullNotes.substring (0, maximumNotesCharacters);
}

PresetMetadata ProgramPanel::collectPresetInfo() const
{
    PresetMetadata metadata;
    metadata.name = nameValue.toString();
    metadata.author = authorValue.toString();
    metadata.type = typeValue.toString();

    // The field shows only the start of long notes, and edits of it are refused.
    metadata.notes = notesAreLong() ? fullNotes : notesValue.toString();
    return metadata;
}

//==============================================================================
void ProgramPanel::textPropertyComponentChanged (juce::TextPropertyComponent* property)
{
    if (property->getName() == "Notes" && notesAreLong())
    {
        // Edited, the start the field shows would replace the whole notes: the field goes back
        // to it, and the buttons stay as they were.
        property->setText (notesView());
        showMessage (notesTooLongText);
        return;
    }

    // Surrounding spaces are dropped and the field is given the trimmed text.
    const auto text = property->getText().trim();
    property->setText (text);

    // A rescan ("update", "save new") or a state restore since the showing forgets the loaded
    // preset; "update" would then write nothing, so it is not offered.
    hasFile = currentPresetHasFile();

    if (property->getName() == "Name")
    {
        nameEdited (text);
    }
    else
    {
        // Fields other than the name keep "update" off while the name stands rejected.
        updateEnabled = ! nameRejected && hasFile;

        // "save new" may have written the name since it was accepted.
        saveNewEnabled = saveNewEnabled && isAcceptedAsNewName (nameValue.toString());
    }

    applyButtonStates();
}

void ProgramPanel::nameEdited (const juce::String& name)
{
    // A preset needs a name, and "save new" a file name made of it.
    if (const auto why = whyPresetNameIsRefused (name); why.isNotEmpty())
    {
        showMessage (why);
        updateEnabled = saveNewEnabled = false;
        // Remembered, so later edits of other fields keep "update" off.
        nameRejected = true;
        return;
    }

    // The current preset's own name is no clash; it only leaves nothing new to save.
    const auto isOwnName = name == presetManager.getCurrent().metadata.name;

    if (presetManager.nameExists (name) && ! isOwnName)
    {
        showMessage (nameTakenText);
        updateEnabled = saveNewEnabled = false;
        nameRejected = true;
        return;
    }

    const auto fileName = legalPresetFileName (name);

    nameRejected = false;
    updateEnabled = hasFile;
    // For the current preset's own name this is false: "update" follows hasFile, "save new" is
    // off, and the guidance shows instead of the preview.
    saveNewEnabled = ! presetManager.nameExists (name);
    fileNameValue = fileName;
    showMessage (saveNewEnabled ? fileNamePreviewText + fileName : guidanceText);
}

void ProgramPanel::applyButtonStates()
{
    saveNewButton.setEnabled (saveNewEnabled);
    updateButton.setEnabled (updateEnabled);
}

void ProgramPanel::disableSaveButtons()
{
    // Both buttons are off after any save attempt, until the next edit or showing.
    updateButton.setEnabled (false);
    saveNewButton.setEnabled (false);
    showMessage ({});
}

void ProgramPanel::showMessage (const juce::String& text)
{
    messageLabel.setText (text, juce::dontSendNotification);
    placeMessage();
}

void ProgramPanel::placeMessage()
{
    // The label is asked for its height at the room's width, given messageHeight, and is never
    // taller than the room.
    const auto height = messageLabel.getHeightForWidth (messageRoom.getWidth(), messageHeight);
    messageLabel.setBounds (messageRoom.withHeight (juce::jmin (messageRoom.getHeight(), height)));
}

void ProgramPanel::update()
{
    // The save forgets the current preset; its file is named afterwards.
    const auto* preset = presetManager.getCurrent().preset;
    const auto file = preset != nullptr ? preset->file : juce::File();

    const auto result = presetManager.savePreset (collectPresetInfo());
    disableSaveButtons();
    reportWrite (result, updatedText, file);
}

void ProgramPanel::reportWrite (PresetWriteResult result, const juce::String& done, const juce::File& file)
{
    // On success, "updated " or "saved as " is followed by the file's name; otherwise the result's
    // description shows.
    showMessage (result == PresetWriteResult::written ? done + file.getFileName() : describePresetWriteResult (result));
}

void ProgramPanel::saveNew()
{
    const auto fileName = fileNameValue.toString();

    // An empty file name reports a failure without calling the manager.
    auto result = PresetWriteResult::failed;
    juce::File savedFile;

    if (fileName.isNotEmpty())
        result = presetManager.savePresetAs (collectPresetInfo(), fileName, &savedFile);

    disableSaveButtons();
    reportWrite (result, savedAsText, savedFile);
}

//==============================================================================
void ProgramPanel::paint (juce::Graphics& g)
{
    const auto dark = withScaledRgb (findColour (juce::ResizableWindow::backgroundColourId), 0.71428573f);

    // A hue shift of -0.1, wrapping round.
    const auto hue = std::fmod (dark.getHue() + 0.9f, 1.0f);
    g.fillAll (juce::Colour (hue, dark.getSaturation(), dark.getBrightness(), dark.getAlpha()));
}

void ProgramPanel::resized()
{
    const auto innerWidth = juce::jmax (0, getWidth() - 2 * margin);
    const auto innerHeight = juce::jmax (0, getHeight() - 2 * margin);

    // The button row sits at the bottom, up to 20 pixels high; the form takes its content height
    // from the rest, and the message gets what is left between them.
    const auto rowHeight = juce::jmin (innerHeight, buttonRowHeight);
    const auto above = innerHeight - rowHeight;

    const auto formHeight = juce::jmin (propertyPanel.getTotalContentHeight(), above);
    propertyPanel.setBounds (margin, margin, innerWidth, formHeight);
    messageRoom = { margin, margin + formHeight, innerWidth, above - formHeight };
    placeMessage();

    auto x = margin;
    auto rowWidth = innerWidth;

    // Example: a 300-by-200 panel has innerWidth 290, so the row starts 32 pixels in, at x = 37,
    // with 258 to spend.
    if (innerWidth > centredRowWidth)
    {
        const auto offset = (innerWidth - centredRowWidth) / 2;
        x += offset;
        rowWidth -= offset;
    }

    const auto rowY = margin + above;

    for (auto* button : { &updateButton, &saveNewButton, &closeButton })
    {
        // Buttons are 70 wide with 15-pixel gaps (update at 37, save new at 122, close at 207 in
        // the example) and shrink towards 0 when the row runs out.
        const auto width = juce::jmin (buttonWidth, rowWidth);
        button->setBounds (x, rowY, width, rowHeight);
        x += width;
        rowWidth -= width;

        const auto gap = juce::jmin (buttonGap, rowWidth);
        x += gap;
        rowWidth -= gap;
    }
}
} // namespace quenlor
