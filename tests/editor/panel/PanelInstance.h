#pragma once

#include "common/HeadlessWindow.h"
#include "editor/panel/MainWindow.h"
#include "plugin/RarorAvezaAudioProcessor.h"
#include "plugin/RarorAvezaAudioProcessorEditor.h"

#include <memory>

namespace nemora::test
{
/** A second instance beside a test fixture's: its own processor and editor in its own window. */
struct PanelInstance
{
    std::unique_ptr<RarorAvezaAudioProcessor> processor = std::make_unique<RarorAvezaAudioProcessor>();
    std::unique_ptr<RarorAvezaAudioProcessorEditor> editor;
    std::unique_ptr<HeadlessWindow> window;

    void open()
    {
        editor.reset (dynamic_cast<RarorAvezaAudioProcessorEditor*> (processor->createEditor()));
        window = std::make_unique<HeadlessWindow> (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    }

    void close()
    {
        if (window != nullptr && editor != nullptr)
            window->removeChildComponent (editor.get());

        editor.reset();
        window.reset();
    }

    ~PanelInstance() { close(); }

    MainWindow& panel() { return *editor->getMainWindow(); }

    /** A click on the panel's control with the given component ID. */
    void click (const char* id) { window->click (window->centreOf (*panel().findChildWithID (id))); }

    void clickTheme() { click ("theme"); }
};
} // namespace nemora::test
