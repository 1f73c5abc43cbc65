// Paints the whole instrument panel, as the editor opens it at its default width, to PNG
// files, so that a person can check it against the layout without starting the program:
//
//     NemoraPanelPicture [output folder]
//
// Writes into the folder (by default the "panel" folder of the build tree):
//   panel-dark.png      the panel in the dark scheme, after a preset was loaded
//   panel-light.png     the same in the light scheme
//   panel-arpview.png   the dark panel with the arpeggiator's "edit" view open
//   panel-browser.png   the dark panel with the preset browser open over it
//   panel-switched.png  the dark panel once painted, then switched light by its theme switch,
//                       to compare with panel-light.png
// The processor runs in a temporary HOME with a copy of the factory bank, so no user file is
// touched.

#include "GalleryPng.h"
#include "common/HeadlessWindow.h"
#include "common/TestEnvironment.h"
#include "plugin/RarorAvezaAudioProcessorEditor.h"
#include "editor/panel/MainWindow.h"
#include "plugin/RarorAvezaAudioProcessor.h"
#include "presets/PresetFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace juce
{
// JUCE's own step of its message loop (juce_events): the browser's tree lays out its rows
// from the loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void settle()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAllAnimations (true);

    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }

    animator.cancelAllAnimations (true);
}

/** A real processor in a temporary HOME whose product folder holds the factory bank, with the
    editor opened on the given settings in a headless window. */
struct PanelScene
{
    PanelScene (int colourSetting, int arpViewSetting)
    {
        const juce::File factory (NEMORA_FACTORY_PRESETS);
        const auto folder = quenlor::getProductDataFolder();
        folder.createDirectory();

        for (const auto& file : factory.findChildFiles (juce::File::findFiles, false, "*.xml"))
            file.copyFileTo (folder.getChildFile (file.getFileName()));

        processor = std::make_unique<RarorAvezaAudioProcessor>();

        juce::XmlElement settings ("ALLSETTINGS");

        for (const auto& [id, value] : { std::pair<const char*, int> { "glb_col", colourSetting }, { "glb_arp", arpViewSetting } })
        {
            auto* row = settings.createNewChildElement ("SETTING");
            row->setAttribute ("ID", id);
            row->setAttribute ("Value", value);
        }

        settings.writeTo (folder.getChildFile ("Settings.xml"));

        editor.reset (dynamic_cast<RarorAvezaAudioProcessorEditor*> (processor->createEditor()));
        window = std::make_unique<nemora::test::HeadlessWindow> (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
        settle();
    }

    ~PanelScene()
    {
        settle();
        window->removeChildComponent (editor.get());
        editor.reset();
        window.reset();
        processor.reset();
    }

    MainWindow& panel() { return *editor->getMainWindow(); }

    void click (juce::Component& c)
    {
        window->click (window->centreOf (c));
        settle();
    }

    juce::Image paint()
    {
        panel().timerCallback();
        panel().getPresetsToolbar().timerCallback();
        settle();
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        return image;
    }

    nemora::test::ScopedTemporaryHome home;   // made before the processor, which uses it
    std::unique_ptr<RarorAvezaAudioProcessor> processor;
    std::unique_ptr<RarorAvezaAudioProcessorEditor> editor;
    std::unique_ptr<nemora::test::HeadlessWindow> window;
};

struct Picture
{
    const char* fileName;
    int colourSetting, arpViewSetting;
    std::function<void (PanelScene&)> prepare;
};

/** A preset with the effect and the LFO on, so that every section shows its controls. */
void loadShimmerHalo (PanelScene& scene)
{
    auto& toolbar = scene.panel().getPresetsToolbar();

    for (int i = 0; i < 40 && toolbar.nameButton.getButtonText() != "Shimmer Halo"; ++i)
        scene.click (toolbar.nextButton);
}
} // namespace

int main (int argc, char** argv)
{
    // The same picture whatever display the machine has: no display, one virtual screen.
    nemora::test::JuceEnvironment environment;
    environment.SetUp();

    const juce::File folder (argc > 1 ? juce::String (argv[1]) : juce::String (NEMORA_PANEL_PICTURE_FOLDER));
    folder.createDirectory();

    const Picture pictures[] = {
        { "panel-dark.png", 1, 0, loadShimmerHalo },
        { "panel-light.png", 0, 0, loadShimmerHalo },
        { "panel-arpview.png", 1, 1, loadShimmerHalo },
        { "panel-browser.png", 1, 0, [] (PanelScene& scene)
          {
              loadShimmerHalo (scene);
              scene.click (scene.panel().getPresetsToolbar().nameButton);
          } },
        { "panel-switched.png", 1, 0, [] (PanelScene& scene)
          {
              loadShimmerHalo (scene);
              scene.paint();
              scene.click (*scene.panel().findChildWithID ("theme"));
          } },
    };

    bool ok = true;

    for (const auto& picture : pictures)
    {
        PanelScene scene (picture.colourSetting, picture.arpViewSetting);
        picture.prepare (scene);

        const auto file = folder.getChildFile (picture.fileName);
        const bool written = writeGalleryPng (scene.paint(), file);
        std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
        ok = ok && written;
    }

    environment.TearDown();
    return ok ? 0 : 1;
}
