#include "plugin/RarorAvezaAudioProcessorEditor.h"

#include "editor/panel/MainWindow.h"
#include "plugin/EditorKeyboardFocus.h"
#include "plugin/RarorAvezaAudioProcessor.h"

RarorAvezaAudioProcessorEditor::RarorAvezaAudioProcessorEditor (RarorAvezaAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);

    // A plug-in host asks the constrainer for an acceptable size before it resizes the view,
    // and JUCE's VST3 wrapper does not pass on a height the editor sets for itself during that
    // resize: the ratio has to be the constrainer's, or the host window keeps a wrong height.
    getConstrainer()->setFixedAspectRatio (1.0 / (double) heightRatio);

    settings.folder = processor.dataFolderPath;
    loadGlobalSettings (settings);

    const auto width = clampWidth (settings.values[setting::windowWidth]);
    settings.values[setting::windowWidth] = width;
    setSize (width, (int) ((float) width * heightRatio + 0.5f));

    mainWindow = std::make_unique<MainWindow> (processor, &settings);
    addAndMakeVisible (*mainWindow);
    mainWindow->setBounds (0, 0, panelWidth, panelHeight);
    mainWindow->applyUiScale (getWidth());

    // The panel's components find their keyboard focus within the editor, and a plug-in's
    // editor watches the host's windows for clicks while it has the keys.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    keyboardFocus = std::make_unique<EditorKeyboardFocus> (*this, processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone);
}

// The main window goes first, while the settings it writes back and saves still exist.
RarorAvezaAudioProcessorEditor::~RarorAvezaAudioProcessorEditor()
{
    keyboardFocus.reset();
    mainWindow.reset();
}

std::unique_ptr<juce::ComponentTraverser> RarorAvezaAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return EditorKeyboardFocus::createTraverser();
}

void RarorAvezaAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void RarorAvezaAudioProcessorEditor::resized()
{
    if (auto* limits = getConstrainer())
    {
        // Before the editor is on a screen (a host may build it first), and on a machine
        // without one, there is no display to take the width from: keep the limits as they are.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
            limits->setMaximumWidth (display->userArea.getWidth());
    }

    if (mainWindow != nullptr)
    {
        mainWindow->setBounds (0, 0, panelWidth, panelHeight);
        mainWindow->applyUiScale (getWidth());
    }
}
