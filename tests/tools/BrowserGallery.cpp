// Paints the preset browser as the panel will show it, on a window of the panel's size with
// the toolbar in its place, to PNG files, so that a person can look at it without starting
// the program:
//
//     NemoraBrowserGallery [output folder]
//
// Writes browser-<scheme>-reading.png (the presets panel opened while the folder is read
// again), browser-<scheme>-closed.png (the toolbar after a load and some edits),
// browser-<scheme>-open.png (the presets panel with a filter, a selected row and an unsaved
// edit), browser-<scheme>-help.png, browser-<scheme>-save.png (the program panel with a new
// name), browser-<scheme>-saved.png (the form after "save new"),
// browser-<scheme>-save-refused.png (the form refusing a name, with its reason),
// browser-<scheme>-not-saved.png (a bulk save that could not write a read-only preset, with
// the table's warning beside its notes) and browser-<scheme>-toolbar-3x.png, for the dark and
// the light scheme, into the folder (by default the "gallery" folder of the build tree). It
// works on a copy of the factory bank in a temporary home folder.

#include "GalleryPng.h"
#include "common/PresetListWait.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "common/TestEnvironment.h"
#include "editor/lookandfeel/LookAndFeel_SimplyCenteredTextButtons.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "plugin/RarorAvezaAudioProcessor.h"
#include "presets/PresetFolders.h"
#include "editor/browser/PresetsToolbar.h"

#include <iostream>
#include <memory>

namespace juce
{
// JUCE's own step of its message loop (juce_events): the tree lays out its rows from the loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace quenlor;

void deliverPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

void finishAnimations() { juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true); }

/** Stands in for the main window's panel behind the toolbar: its background colour. */
class PanelStandIn : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.25f));
        g.setFont (14.0f);
        g.drawText ("(the panel)", getLocalBounds().withTrimmedBottom (90), juce::Justification::centred);
    }
};

/** The browser on a real processor, on an 804 x 385 window, as the main window builds it. */
struct BrowserScene
{
    explicit BrowserScene (bool dark)
    {
        const auto scheme = dark ? darkColourScheme() : lightColourScheme();
        windowLook.loadColourScheme (scheme);
        toolbarLook.loadColourScheme (scheme);

        window.setLookAndFeel (&windowLook);
        window.addAndMakeVisible (background);
        background.setBounds (window.getLocalBounds());

        toolbar = std::make_unique<PresetsToolbar> (processor.presetManager, &processor.undoManager);
        toolbar->setBounds (324, 303, 475, 24);
        window.addAndMakeVisible (*toolbar);
        toolbar->setLookAndFeel (&toolbarLook);
        toolbar->unitsPerModification = 52;
        processor.presetManager.rescanPresets();
        nemora::test::waitForPresetList (processor.presetManager);
        finishAnimations();
    }

    ~BrowserScene()
    {
        finishAnimations();
        toolbar->setLookAndFeel (nullptr);
        toolbar.reset();
        window.setLookAndFeel (nullptr);
    }

    void click (juce::Component& c)
    {
        window.click (window.centreOf (c));
        finishAnimations();
        deliverPendingMessages();
        finishAnimations();
    }

    void edit (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        processor.undoManager.beginNewTransaction();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        processor.parameters.copyState();
        processor.undoManager.beginNewTransaction();
    }

    bool write (const juce::File& file)
    {
        toolbar->timerCallback();
        deliverPendingMessages();
        finishAnimations();
        return writeGalleryPng (nemora::test::paintComponent (window), file);
    }

    RarorAvezaAudioProcessor processor;
    OrlithLookAndFeel_V2 windowLook;
    LookAndFeel_SimplyCenteredTextButtons toolbarLook;
    nemora::test::HeadlessWindow window { 804, 385 };
    PanelStandIn background;
    std::unique_ptr<PresetsToolbar> toolbar;
};

bool renderScheme (const juce::File& folder, bool dark)
{
    BrowserScene scene (dark);
    auto& toolbar = *scene.toolbar;
    const auto prefix = juce::String ("browser-") + (dark ? "dark" : "light") + "-";

    // Opened while the folder is read again: the list read before, and the title says so.
    scene.processor.presetManager.rescanPresets();
    toolbar.presetsPanel.toggleVisible();
    finishAnimations();
    toolbar.presetsPanel.filterTree.getTreeView().resized();   // lays out its items now: no message may run
    auto ok = writeGalleryPng (nemora::test::paintComponent (scene.window), folder.getChildFile (prefix + "reading.png"));
    toolbar.presetsPanel.toggleVisible();
    finishAnimations();
    nemora::test::waitForPresetList (scene.processor.presetManager);

    // Closed: a loaded preset moved by three edits, one of them undone.
    scene.click (toolbar.nextButton);
    scene.click (toolbar.nextButton);
    scene.edit ("ps1", 0.8f);
    scene.edit ("attack1", 1.2f);
    scene.edit ("pl1", 0.3f);
    scene.click (toolbar.undoButton);
    ok = scene.write (folder.getChildFile (prefix + "closed.png")) && ok;

    const auto toolbarImage = nemora::test::paintImage (475 * 3, 24 * 3, [&] (juce::Graphics& g)
    {
        g.addTransform (juce::AffineTransform::scale (3.0f));
        g.fillAll (toolbar.findColour (juce::ResizableWindow::backgroundColourId));
        toolbar.paintEntireComponent (g, true);
    });
    ok = writeGalleryPng (toolbarImage, folder.getChildFile (prefix + "toolbar-3x.png")) && ok;

    // Open: a filter by the first author, a selected row and an unsaved edit.
    scene.click (toolbar.nameButton);
    auto& panel = toolbar.presetsPanel;
    auto& root = panel.filterTree.getRootItem();
    if (auto* authors = root.getSubItem (1); authors != nullptr && authors->getNumSubItems() > 0)
        authors->getSubItem (authors->getNumSubItems() - 1)->setSelected (true, false);
    if (auto* types = root.getSubItem (0); types != nullptr && types->getNumSubItems() > 1)
        types->getSubItem (1)->setSelected (true, false);

    panel.metadataTable.getTableListBox().selectRow (1);
    panel.metadataTable.startEditing (2, PresetsMetadataTable::notesColumn);
    if (auto* editor = panel.metadataTable.getCellEditor().getCurrentTextEditor())
    {
        editor->setText ("edited, not saved yet", false);
        panel.metadataTable.getCellEditor().textEditorReturnKeyPressed (*editor);
    }
    ok = scene.write (folder.getChildFile (prefix + "open.png")) && ok;

    scene.click (panel.helpButton);
    ok = scene.write (folder.getChildFile (prefix + "help.png")) && ok;
    scene.click (panel.helpPanel.closeButton);
    scene.click (panel.closeButton);

    // The save form, with a new name typed. "save" is enabled again by the toolbar's next tick
    // after the presets panel closed.
    toolbar.timerCallback();
    scene.click (toolbar.saveButton);
    auto& form = toolbar.programPanel;
    if (auto* name = form.getProperty ("Name"))
    {
        // Both schemes save into one folder: each saves a name of its own.
        name->setText (dark ? "My new sound" : "My new light sound");
        form.textPropertyComponentChanged (name);
    }
    ok = scene.write (folder.getChildFile (prefix + "save.png")) && ok;
    scene.click (form.saveNewButton);
    ok = scene.write (folder.getChildFile (prefix + "saved.png")) && ok;

    if (auto* name = form.getProperty ("Name"))
    {
        name->setText ("..");
        form.textPropertyComponentChanged (name);
    }
    ok = scene.write (folder.getChildFile (prefix + "save-refused.png")) && ok;
    scene.click (form.closeButton);

    // A bulk save that could not write: the first preset's file made read-only after its edit.
    scene.click (toolbar.nameButton);
    auto& table = panel.metadataTable;
    table.startEditing (0, PresetsMetadataTable::typeColumn);
    if (auto* editor = table.getCellEditor().getCurrentTextEditor())
    {
        editor->setText ("Drone", false);
        table.getCellEditor().textEditorReturnKeyPressed (*editor);
    }
    const auto readOnly = table.getPresetList().empty() ? juce::File() : table.getPresetList().front()->file;
    readOnly.setReadOnly (true);
    scene.click (panel.saveChangesButton);
    table.startEditing (0, PresetsMetadataTable::notesColumn);
    ok = scene.write (folder.getChildFile (prefix + "not-saved.png")) && ok;
    readOnly.setReadOnly (false);
    scene.click (panel.closeButton);

    return ok;
}

void copyFactoryBank()
{
    const auto target = getProductDataFolder();
    target.createDirectory();

    for (const auto& file : juce::File (NEMORA_FACTORY_PRESETS).findChildFiles (juce::File::findFiles, false, "*.xml"))
        file.copyFileTo (target.getChildFile (file.getFileName()));
}
} // namespace

int main (int argc, char** argv)
{
    // The tests' set-up: no display, a virtual screen, a temporary HOME.
    nemora::test::JuceEnvironment environment;
    environment.SetUp();
    copyFactoryBank();

    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File (NEMORA_GALLERY_FOLDER));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        environment.TearDown();
        return 1;
    }

    const auto ok = renderScheme (folder, true) && renderScheme (folder, false);
    finishAnimations();
    environment.TearDown();
    std::cout << (ok ? "wrote the browser gallery to " : "failed to write the browser gallery to ") << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
