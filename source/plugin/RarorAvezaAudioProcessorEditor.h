#pragma once

#include "editor/settings/StructSetting.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class RarorAvezaAudioProcessor;
class MainWindow;
class EditorKeyboardFocus;

/** The plug-in's editor: a thin shell that loads the interface settings, sizes itself from
    them and scales the fixed 804 x 385 panel to its width, keeping its height at 0.48 times
    the width. */
class RarorAvezaAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit RarorAvezaAudioProcessorEditor (RarorAvezaAudioProcessor&);
    ~RarorAvezaAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** No component of the panel takes the keys unless it is clicked or asks for them. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    const StructSetting& getSettings() const noexcept { return settings; }

    static constexpr int panelWidth = 804;
    static constexpr int panelHeight = 385;
    static constexpr float heightRatio = 0.48f;
    static constexpr int minWidth = 600, maxWidth = 1920;
    static constexpr int minHeight = 288, maxHeight = 921;
    static constexpr juce::uint32 backgroundColour = 0xff808080;

    /** A stored width brought into the resize limits: a width outside them would give an
        editor that cannot be seen or grabbed, or one larger than any screen. */
    static int clampWidth (int storedWidth) noexcept { return juce::jlimit (minWidth, maxWidth, storedWidth); }

private:
    RarorAvezaAudioProcessor& processor;

    // The destructor deletes the main window first, while the settings it writes and saves
    // still exist (members alone would go in reverse order: the settings first).
    std::unique_ptr<MainWindow> mainWindow;
    StructSetting settings;

    // Decides where the computer's keys go; the destructor deletes it first, while the panel it
    // watches exists.
    std::unique_ptr<EditorKeyboardFocus> keyboardFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RarorAvezaAudioProcessorEditor)
};
