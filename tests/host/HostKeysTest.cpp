// The built Nemora.vst3's editor in a host window beside a text field: in the window that holds
// the view (a toolkit's field, which takes the keyboard focus on a click only when its window
// does not hold it already; and a JUCE host's own field), in another window of the host, and in
// a window of another program. Keys go where the musician clicked last: a
// switch of the panel does not keep them, the panel's keyboard plays from the computer's keys
// only until the field is clicked, and a tempo typed into the panel gives the keys back when the
// typing ends. Part of the host windows program
// (HostWindowsMain.cpp starts its Xvfb server).

#include "BlockRender.h"
#include "HostFieldProgram.h"
#include "HostPanel.h"
#include "HostScreen.h"
#include "HostWindow.h"
#include "LoadedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <memory>

using namespace nemora::host;

namespace
{
// Points of the panel in its 804 x 385 layout units.
const juce::Point<float> noiseSwitch (364.0f, 32.0f), tempoField (584.0f, 271.0f), keyboardKey (404.0f, 376.0f);

enum class FieldPlace { besideThePanel, besideThePanelInAJuceHost, inAnotherWindow, inAnotherProgram };

const char* nameOf (FieldPlace place)
{
    switch (place)
    {
        case FieldPlace::besideThePanel:            return "BesideThePanel";
        case FieldPlace::besideThePanelInAJuceHost: return "BesideThePanelInAJuceHost";
        case FieldPlace::inAnotherWindow:           return "InAnotherWindow";
        case FieldPlace::inAnotherProgram:          return "InAnotherProgram";
    }

    return "";
}

void PrintTo (FieldPlace place, std::ostream* os) { *os << nameOf (place); }

/** A text field of the host's own JUCE, alone in a window or beside the plug-in's view. */
struct FieldWindow : public juce::Component
{
    explicit FieldWindow (juce::Component* pluginView = nullptr)
    {
        if (pluginView != nullptr)
            addAndMakeVisible (*pluginView);

        const auto left = pluginView != nullptr ? pluginView->getRight() : 0;
        field.setBounds (left + 20, 20, 300, 30);
        addAndMakeVisible (field);
        setSize (field.getRight() + 20, juce::jmax (field.getBottom() + 20, pluginView != nullptr ? pluginView->getHeight() : 0));
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }

    juce::TextEditor field;
};

/** The loudest sample of the plug-in's next blocks (the host plays silence into it). */
float peakOfNextBlocks (juce::AudioPluginInstance& plugin, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        peak = juce::jmax (peak, buffer.getMagnitude (0, buffer.getNumSamples()));
    }

    return peak;
}

constexpr float audible = 1.0e-3f;

class HostField : public ::testing::TestWithParam<FieldPlace>
{
protected:
    void SetUp() override
    {
        if (getServerConnection() == nullptr)
            GTEST_SKIP() << "no Xvfb server";

        // A tempo typed by an earlier test in this process must not pass for this one's.
        productFolder().getChildFile ("Settings.xml").deleteFile();
        productFolder().getParentDirectory().getChildFile ("internalBPMShared.txt").deleteFile();
        plugin = loadPlugin (44100.0, 512);
        ASSERT_NE (plugin, nullptr);

        if (GetParam() == FieldPlace::besideThePanelInAJuceHost)
        {
            view.reset (plugin->createEditorIfNeeded());
            ASSERT_NE (view, nullptr);
            hostWindow = std::make_unique<FieldWindow> (view.get());
            show (*hostWindow, {});
            fieldArea = hostWindow->field.getScreenBounds();
        }
        else if (GetParam() == FieldPlace::besideThePanel)
        {
            // The window of a host whose toolkit keeps the field and the view side by side: the
            // other program's window, holding the host's view window and the field.
            window = std::make_unique<HostWindow> (*plugin);
            ASSERT_NE (window->editor, nullptr);
            fieldArea = { window->editor->getRight() + 20, 20, 300, 30 };
            ASSERT_TRUE (otherProgram.start ({ 0, 0, fieldArea.getRight() + 20, window->editor->getHeight() }, fieldArea))
                << "the field did not show";
            reparentFromOutside (*window->editor, otherProgram.getWindow(), {});
            letKeysFollowThePointer();
        }
        else
        {
            window = std::make_unique<HostWindow> (*plugin);
            ASSERT_NE (window->editor, nullptr);
            const juce::Rectangle<int> area (window->editor->getRight() + 40, 40, 340, 70);

            if (GetParam() == FieldPlace::inAnotherWindow)
            {
                hostWindow = std::make_unique<FieldWindow>();
                show (*hostWindow, area.getPosition());
                fieldArea = hostWindow->field.getScreenBounds();
            }
            else
            {
                ASSERT_TRUE (otherProgram.start (area)) << "the other program's field did not show";
                fieldArea = area;
            }
        }

        ASSERT_TRUE (pumpUntil ([this] { return (viewWindow = shownWindowInside (panelHost(), panel().getLocalBounds())) != 0; }))
            << "the view did not show";
        ASSERT_EQ (peakOfNextBlocks (*plugin, 4), 0.0f);
    }

    void TearDown() override
    {
        // The host's window goes before the other program's window that holds it.
        if (GetParam() == FieldPlace::besideThePanel && window != nullptr)
        {
            window->editor.reset();
            pumpMessages (50);
        }

        otherProgram.stop();
        hostWindow.reset();
        view.reset();
        window.reset();
        plugin.reset();
        pumpMessages (50);
    }

    static void show (juce::Component& hostWindowToShow, juce::Point<int> topLeft)
    {
        hostWindowToShow.setTopLeftPosition (topLeft);
        hostWindowToShow.addToDesktop (0);
        hostWindowToShow.setVisible (true);
    }

    /** The panel's view, and the host window that holds it. */
    juce::Component& panel() { return view != nullptr ? *view : *window->editor; }
    juce::Component& panelHost()
    {
        if (view != nullptr)
            return *hostWindow;

        return *window->editor;
    }

    juce::Point<int> onPanel (juce::Point<float> layoutPoint)
    {
        return panel().getScreenPosition() + panelPoint (panel(), layoutPoint.x, layoutPoint.y);
    }

    juce::String fieldText()
    {
        return otherProgram.isRunning() ? otherProgram.text() : hostWindow->field.getText();
    }

    /** A click on the field, and a wait until the keyboard focus has left the plug-in's view
        (as a person looks before typing). */
    void clickTheField()
    {
        clickAt (fieldArea.getCentre());
        EXPECT_TRUE (pumpUntil ([this] { return ! isInside (focusedWindow(), viewWindow); }, 10000))
            << "the keyboard focus stays on the plug-in's view";
        pumpMessages (200);
    }

    /** Types the text and waits until the field shows `expected`. */
    bool typeIntoField (const juce::String& text, const juce::String& expected)
    {
        typeText (text);
        return pumpUntil ([&] { return fieldText() == expected; }, 10000);
    }

    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        auto* p = parameterNamed (*plugin, name);
        EXPECT_NE (p, nullptr) << name;
        return *p;
    }

    /** The synth's own tempo, as the plug-in's state save writes it to the shared tempo file. */
    juce::String savedTempo()
    {
        saveState (*plugin);
        return productFolder().getParentDirectory().getChildFile ("internalBPMShared.txt").loadFileAsString().trim();
    }

    /** Types a tempo into the panel's tempo field (opened by a double click), ended by Return. */
    void typeTempo (const juce::String& tempo)
    {
        clickAt (onPanel (tempoField), 2);
        pumpMessages (300);
        typeText (tempo + "\n");
    }

    /** A click on a key of the panel's keyboard, which takes the keys; then the key dies away. */
    bool clickTheKeyboard()
    {
        clickAt (onPanel (keyboardKey));
        return pumpUntil ([this] { return isInside (focusedWindow(), viewWindow); }, 10000) && untilSilent();
    }

    /** Renders until the plug-in has been silent for a while (a played note has died away). */
    bool untilSilent()
    {
        return pumpUntil ([this] { return peakOfNextBlocks (*plugin, 40) < 1.0e-6f; }, 30000);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostWindow> window;                 // the view in a window of its own
    std::unique_ptr<juce::AudioProcessorEditor> view;   // the view beside the host's field
    std::unique_ptr<FieldWindow> hostWindow;
    FieldProgram otherProgram;
    juce::Rectangle<int> fieldArea;
    unsigned long viewWindow = 0;   // the plug-in's own window, embedded in the host's
};
} // namespace

// A click turns "Noise" on; then the field is clicked and "lead" typed with Return: the field
// takes the text, and Return does not reach the switch.
TEST_P (HostField, ASwitchLeavesTheKeysWithTheHost)
{
    auto& noise = parameter ("Noise");
    ASSERT_LT (noise.getValue(), 0.5f);
    clickAt (onPanel (noiseSwitch));
    ASSERT_TRUE (pumpUntil ([&] { return noise.getValue() > 0.5f; }, 10000)) << "the switch takes the click";

    clickTheField();
    EXPECT_TRUE (typeIntoField ("lead\n", "lead")) << "the field shows \"" << fieldText() << "\"";
    pumpMessages (200);
    EXPECT_GT (noise.getValue(), 0.5f) << "the keys went to the switch";
}

// After a click on the panel's keyboard the computer's keys play it; after a click on the field
// they go to the field and play nothing.
TEST_P (HostField, TheKeyboardPlaysUntilTheFieldIsClicked)
{
    ASSERT_TRUE (clickTheKeyboard()) << "the keyboard does not take the keys, or the clicked key does not die away";

    pressKey ("a", true);
    EXPECT_TRUE (pumpUntil ([this] { return peakOfNextBlocks (*plugin, 4) > audible; }, 10000))
        << "the computer's key does not play the panel's keyboard";
    pressKey ("a", false);
    ASSERT_TRUE (untilSilent());

    clickTheField();
    pressKey ("a", true);
    EXPECT_TRUE (pumpUntil ([this] { return fieldText() == "a"; }, 10000)) << "the field shows \"" << fieldText() << "\"";
    EXPECT_LT (peakOfNextBlocks (*plugin, 20), audible) << "the key played the panel's keyboard";
    pressKey ("a", false);
}

// The field holds the keys; a tempo typed into the panel's tempo field takes them while the
// typing lasts and gives them back when Return ends it.
TEST_P (HostField, ATypedTempoGivesTheKeysBack)
{
    clickTheField();
    ASSERT_TRUE (typeIntoField ("ab", "ab"));

    typeTempo ("97");
    EXPECT_TRUE (pumpUntil ([this] { return savedTempo() == "97.00"; }, 10000)) << "the tempo is " << savedTempo();

    EXPECT_TRUE (typeIntoField ("c", "abc")) << "the field shows \"" << fieldText() << "\"";
}

// The keyboard had the keys when the field took them: a tempo typed into the panel afterwards
// is still taken whole.
TEST_P (HostField, ATempoIsTypedWholeAfterTheKeyboardLostTheKeys)
{
    ASSERT_TRUE (clickTheKeyboard()) << "the keyboard does not take the keys, or the clicked key does not die away";
    clickTheField();
    ASSERT_TRUE (typeIntoField ("x", "x"));

    typeTempo ("84");
    EXPECT_TRUE (pumpUntil ([this] { return savedTempo() == "84.00"; }, 10000)) << "the tempo is " << savedTempo();
}

INSTANTIATE_TEST_SUITE_P (Places, HostField,
                          ::testing::Values (FieldPlace::besideThePanel, FieldPlace::besideThePanelInAJuceHost,
                                             FieldPlace::inAnotherWindow, FieldPlace::inAnotherProgram),
                          [] (const auto& place) { return std::string (nameOf (place.param)); });
