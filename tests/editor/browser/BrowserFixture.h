#pragma once

#include "presets/PresetFixture.h"
#include "common/HeadlessWindow.h"
#include "editor/lookandfeel/ColourScheme.h"
#include "editor/lookandfeel/LookAndFeel_SimplyCenteredTextButtons.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/browser/PresetsToolbar.h"

#include <memory>

namespace juce
{
// JUCE's own step of its message loop (juce_events); the tests run no loop of their own.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace nemora::test
{
/** The preset toolbar on a real processor, placed on a window of the panel's size as the main
    window places it: (324, 303, 475, 24), the toolbar look-and-feel with the dark scheme and
    52 units per modification, the window with the panel's default look-and-feel. */
class BrowserFixture : public PresetFixture
{
protected:
    static constexpr int windowWidth = 804;
    static constexpr int windowHeight = 385;
    static inline const juce::Rectangle<int> toolbarBounds { 324, 303, 475, 24 };

    quenlor::OrlithLookAndFeel_V2 windowLook;
    quenlor::LookAndFeel_SimplyCenteredTextButtons toolbarLook;
    std::unique_ptr<HeadlessWindow> window;
    std::unique_ptr<quenlor::PresetsToolbar> toolbar;

    /** Five presets with distinct names, types and authors (scan order = file order). */
    void writeStandardPresets()
    {
        writeTestPreset (folder, "a Bass.xml", TestPreset ("Deep", "Bass", "Anna", "low").withValue ("ps1", "0.1"));
        writeTestPreset (folder, "b Lead.xml", TestPreset ("Bright", "Lead", "Ben", "high").withValue ("ps1", "0.2"));
        writeTestPreset (folder, "c Pad.xml", TestPreset ("Cloud", "Pad", "Anna", "soft").withValue ("ps1", "0.3"));
        writeTestPreset (folder, "d Bass.xml", TestPreset ("Rumble", "Bass", "Cleo", "").withValue ("ps1", "0.4"));
        writeTestPreset (folder, "e Keys.xml", TestPreset ("Tine", "", "", "no type").withValue ("ps1", "0.5"));
    }

    void startBrowser()
    {
        if (processor == nullptr)
            startProcessor();

        window = std::make_unique<HeadlessWindow> (windowWidth, windowHeight);
        window->setLookAndFeel (&windowLook);

        toolbar = std::make_unique<quenlor::PresetsToolbar> (manager(), &processor->undoManager);
        toolbar->setBounds (toolbarBounds);
        window->addAndMakeVisible (*toolbar);
        toolbarLook.loadColourScheme (quenlor::darkColourScheme());
        toolbar->setLookAndFeel (&toolbarLook);
        toolbar->unitsPerModification = 52;
        rescan();
        finishAnimations();
    }

    /** A read of the folder, as the main window starts when it opens, until it is done. */
    void rescan()
    {
        processor->presetManager.rescanPresets();
        ASSERT_TRUE (waitForPresetList (processor->presetManager));
    }

    void TearDown() override
    {
        finishAnimations();

        if (toolbar != nullptr)
            toolbar->setLookAndFeel (nullptr);

        toolbar.reset();

        if (window != nullptr)
            window->setLookAndFeel (nullptr);

        window.reset();
    }

    /** Fades end at once: the animator's timer does not run in a test. */
    static void finishAnimations() { juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true); }

    /** Delivers the messages waiting in JUCE's queue (asynchronous updates, and any timer
        that is due), as the program's message loop would. */
    static void deliverPendingMessages()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    /** One tick of the toolbar's 60 ms timer. */
    void tick() { toolbar->timerCallback(); }

    quenlor::PresetsPanel& presetsPanel() { return toolbar->presetsPanel; }
    quenlor::ProgramPanel& programPanel() { return toolbar->programPanel; }
    quenlor::PresetsMetadataTable& table() { return presetsPanel().metadataTable; }

    void click (const juce::Component& c)
    {
        window->click (window->centreOf (c));
        finishAnimations();
    }

    void openPresetsPanel()
    {
        if (! presetsPanel().isVisible())
            click (toolbar->nameButton);
    }

    /** A parameter change as a knob makes it: in a gesture, so one undoable step. */
    void changeParameter (const juce::String& id, float newValue)
    {
        auto* parameter = parameters().getParameter (id);
        parameter->beginChangeGesture();
        setValue (id, newValue);
        parameter->endChangeGesture();
        flushToTree();
    }

    /** A cell edit committed as Return commits it. JUCE's text editor posts its Return to the
        message queue, which a test does not run, so the label's handler is called here. */
    static void commitCell (quenlor::PresetsMetadataTable& metadataTable, int row, int column, const juce::String& text)
    {
        metadataTable.startEditing (row, column);
        auto& cellEditor = metadataTable.getCellEditor();
        auto* editor = cellEditor.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        cellEditor.textEditorReturnKeyPressed (*editor);
    }

    int storedUnits() { return processor->undoManager.getNumberOfUnitsTakenUpByStoredCommands(); }
};
} // namespace nemora::test
