// Paints the whole instrument panel, as the editor opens it at its default width, in the dark
// and the light scheme, to PNG files, so that a person can check it against the layout
// without starting the program.
//
//     NemoraPanelPicture [output folder]
//
// Writes panel-dark.png and panel-light.png into the folder (by default the "panel" folder of
// the build tree). The processor runs in a temporary HOME, so no user file is touched.

#include "GalleryPng.h"
#include "common/TestEnvironment.h"
#include "editor/RarorAvezaAudioProcessorEditor.h"
#include "engine/RarorAvezaAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
/** Opens the editor with the given colour-scheme setting and paints it whole. */
juce::Image paintPanel (int colourSetting)
{
    nemora::test::ScopedTemporaryHome home;
    RarorAvezaAudioProcessor processor;

    juce::XmlElement settings ("ALLSETTINGS");
    auto* row = settings.createNewChildElement ("SETTING");
    row->setAttribute ("ID", "glb_col");
    row->setAttribute ("Value", colourSetting);
    settings.writeTo (juce::File (processor.dataFolderPath).getChildFile ("Settings.xml"));

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    juce::Graphics g (image);
    editor->paintEntireComponent (g, true);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    setenv ("DISPLAY", ":headless", 1);   // the same picture whatever display the machine has
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File folder (argc > 1 ? juce::String (argv[1]) : juce::String (NEMORA_PANEL_PICTURE_FOLDER));
    folder.createDirectory();

    bool ok = true;

    for (const auto& [name, setting] : { std::pair<const char*, int> { "panel-dark.png", 1 }, { "panel-light.png", 0 } })
    {
        const auto file = folder.getChildFile (name);
        const bool written = writeGalleryPng (paintPanel (setting), file);
        std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
        ok = ok && written;
    }

    return ok ? 0 : 1;
}
