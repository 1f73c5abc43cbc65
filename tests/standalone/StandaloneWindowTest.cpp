// The built standalone program on an Xvfb server that this test program starts for itself, run
// as a person runs it: HOME is a temporary folder whose product folder holds the factory bank
// and the interface settings, the panel is clicked through the window system and read back
// from the screen, and the program is closed through its window, which saves its state.
//
// Pictures of what the screen showed go to build/tests/standalone/pictures.

#include "StandaloneProgram.h"
#include "common/XvfbServer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
using nemora::test::StandaloneProgram;

nemora::test::XvfbServer server;

/** A point and the colour the screen must show there. */
struct Probe
{
    const char* what;
    juce::Point<int> at;
    juce::uint32 colour;
    int tolerance;
};

bool shows (const juce::Image& image, const Probe& probe)
{
    return image.isValid() && nemora::test::closeColours (image.getPixelAt (probe.at.x, probe.at.y), juce::Colour (probe.colour), probe.tolerance);
}

juce::String describe (const juce::Image& image, const Probe& probe)
{
    if (! image.isValid())
        return "no picture of the screen";

    return juce::String (probe.what) + " at " + probe.at.toString() + " shows "
         + image.getPixelAt (probe.at.x, probe.at.y).toDisplayString (false) + " instead of "
         + juce::Colour (probe.colour).toDisplayString (false);
}

// Panel positions (the editor is 804 wide, so one unit is one pixel).
const juce::Point<int> nameButtonCentre { 324 + 1 + 124, 303 + 12 };
const juce::Point<int> nextButtonCentre { 324 + 280 + 13, 303 + 12 };
const juce::Point<int> themeSwitchCentre { 796, 8 };
const juce::Rectangle<int> nameButtonArea { 325, 303, 248, 24 };
const juce::Rectangle<int> aboveTheToolbar { 0, 0, 804, 303 };

const Probe darkBackground { "the dark panel's background", { 740, 270 }, 0xff232323, 2 };
const Probe lightBackground { "the light panel's background", { 740, 270 }, 0xffb8b8c6, 2 };

// The arpeggiator view's top edge: the dark scheme's defaultFill 0xff42a2ff x 0.5263158.
const Probe arpViewTop { "the arpeggiator view's top edge", { 348 + 40, 146 + 1 }, 0xff225586, 6 };

class Standalone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (server.getName().isEmpty())
            GTEST_SKIP() << "no Xvfb server";

        home = juce::File::createTempFile ("nemora-standalone-home");
        ASSERT_TRUE (home.createDirectory());
        previousHome = std::getenv ("HOME");
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        ASSERT_TRUE (productFolder().createDirectory());

        for (const auto& file : juce::File (NEMORA_FACTORY_PRESETS).findChildFiles (juce::File::findFiles, false, "*.xml"))
            ASSERT_TRUE (file.copyFileTo (productFolder().getChildFile (file.getFileName())));
    }

    void TearDown() override
    {
        program.reset();

        if (home.exists())
        {
            setenv ("HOME", previousHome.toRawUTF8(), 1);
            home.deleteRecursively();
        }
    }

    juce::File productFolder() const { return home.getChildFile (".config").getChildFile ("Quenlor Data").getChildFile ("Nemora"); }

    /** "Settings.xml" with an 804 wide panel and the given further settings. */
    void writeSettings (std::initializer_list<std::pair<const char*, int>> rows)
    {
        juce::XmlElement root ("ALLSETTINGS");

        auto add = [&root] (const char* id, int value)
        {
            auto* element = root.createNewChildElement ("SETTING");
            element->setAttribute ("ID", id);
            element->setAttribute ("Value", value);
        };

        add ("glb_wsz", StandaloneProgram::panelWidth);

        for (const auto& [id, value] : rows)
            add (id, value);

        ASSERT_TRUE (root.writeTo (productFolder().getChildFile ("Settings.xml")));
    }

    StandaloneProgram& startProgram()
    {
        program = std::make_unique<StandaloneProgram> (juce::File (NEMORA_STANDALONE_PROGRAM), server.getName());
        EXPECT_TRUE (program->start()) << "the program's window did not appear";
        return *program;
    }

    /** The state the program saved in its own settings file when it closed. */
    std::unique_ptr<juce::XmlElement> savedState() const
    {
        const auto file = home.getChildFile (".config").getChildFile ("Nemora.settings");
        const auto properties = juce::parseXML (file);

        if (properties == nullptr)
            return {};

        for (auto* value : properties->getChildWithTagNameIterator ("VALUE"))
        {
            if (value->getStringAttribute ("name") == "filterState")
            {
                juce::MemoryBlock block;

                if (block.fromBase64Encoding (value->getStringAttribute ("val")))
                    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            }
        }

        return {};
    }

    static void savePicture (const juce::Image& image, const juce::String& name)
    {
        const auto file = juce::File (NEMORA_STANDALONE_PICTURE_FOLDER).getChildFile (name);
        EXPECT_TRUE (nemora::test::writePng (image, file)) << file.getFullPathName();
    }

    juce::File home;
    juce::String previousHome;
    std::unique_ptr<StandaloneProgram> program;
};
} // namespace

TEST_F (Standalone, NextLoadsTheNextPresetAndTheNameOpensAndClosesTheBrowser)
{
    writeSettings ({});
    auto& standalone = startProgram();
    ASSERT_TRUE (standalone.isRunning());

    const auto first = standalone.waitForPanel ([] (const juce::Image& image) { return shows (image, darkBackground); });
    ASSERT_TRUE (shows (first, darkBackground)) << describe (first, darkBackground);

    // "»" from no selection loads the first preset of the list, in the bank's order.
    standalone.click (nextButtonCentre);
    auto loaded = standalone.waitForPanel ([&] (const juce::Image& image)
    {
        return nemora::test::differingShare (image, first, nameButtonArea) > 0.02;
    });
    ASSERT_GT (nemora::test::differingShare (loaded, first, nameButtonArea), 0.02) << "the name button shows a new name";

    loaded = standalone.waitForSteadyPanel ({ 0, 0, 804, 386 });   // the knobs follow the new values

    // The name opens the browser over the panel, down to the toolbar, which stays in sight.
    standalone.click (nameButtonCentre);
    standalone.waitForPanel ([&] (const juce::Image& image)
    {
        return nemora::test::differingShare (image, loaded, aboveTheToolbar) > 0.5;
    });
    const auto open = standalone.waitForSteadyPanel ({ 0, 0, 804, 386 });   // past the 120 ms fade
    EXPECT_GT (nemora::test::differingShare (open, loaded, aboveTheToolbar), 0.5) << "the browser covers the panel";
    EXPECT_LT (nemora::test::differingShare (open, loaded, { 0, 330, 804, 56 }), 0.01) << "the keyboard stays as it was";
    savePicture (open, "browser-open.png");

    // A second click closes it: the panel shows as it did before.
    standalone.click (nameButtonCentre);
    const auto closed = standalone.waitForPanel ([&] (const juce::Image& image)
    {
        return nemora::test::differingShare (image, loaded, aboveTheToolbar) < 0.01;
    });
    EXPECT_LT (nemora::test::differingShare (closed, loaded, aboveTheToolbar), 0.01) << "the browser is gone";

    ASSERT_TRUE (standalone.close());

    const auto state = savedState();
    ASSERT_NE (state, nullptr) << "the program saved its state on closing";
    auto* programInfo = state->getChildByName ("PROGRAM");
    ASSERT_NE (programInfo, nullptr) << "the state names the loaded preset";
    EXPECT_EQ (programInfo->getStringAttribute ("NAME"), "Breath Flute");
}

TEST_F (Standalone, OpensDarkAndTheThemeSwitchMakesItLight)
{
    writeSettings ({});
    auto& standalone = startProgram();

    const auto dark = standalone.waitForPanel ([] (const juce::Image& image) { return shows (image, darkBackground); });
    ASSERT_TRUE (shows (dark, darkBackground)) << describe (dark, darkBackground);
    savePicture (dark, "panel-dark.png");

    standalone.click (themeSwitchCentre);
    const auto light = standalone.waitForPanel ([] (const juce::Image& image) { return shows (image, lightBackground); });
    EXPECT_TRUE (shows (light, lightBackground)) << describe (light, lightBackground);
}

TEST_F (Standalone, ALightSchemeSettingOpensLight)
{
    writeSettings ({ { "glb_col", 0 } });
    auto& standalone = startProgram();

    const auto light = standalone.waitForPanel ([] (const juce::Image& image) { return shows (image, lightBackground); });
    EXPECT_TRUE (shows (light, lightBackground)) << describe (light, lightBackground);
    savePicture (light, "panel-light.png");
}

TEST_F (Standalone, AStoredOpenArpeggiatorViewOpensWithThePanel)
{
    writeSettings ({ { "glb_arp", 1 } });
    auto& standalone = startProgram();

    // It fades in over two seconds, and stays once the fade is over.
    auto open = standalone.waitForPanel ([] (const juce::Image& image) { return shows (image, arpViewTop); });
    ASSERT_TRUE (shows (open, arpViewTop)) << describe (open, arpViewTop);
    juce::Thread::sleep (2500);
    open = standalone.capturePanel();
    EXPECT_TRUE (shows (open, arpViewTop)) << "after the fade: " << describe (open, arpViewTop);
    EXPECT_TRUE (shows (open, darkBackground)) << describe (open, darkBackground);
    savePicture (open, "panel-arpview.png");
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    nemora::test::reportXErrorsWithoutEnding();

    // Listing the tests needs no display.
    if (! ::testing::GTEST_FLAG (list_tests) && ! server.start (500))
        std::cerr << "Xvfb could not be started: the tests are skipped\n";

    if (server.getName().isNotEmpty())
        setenv ("DISPLAY", server.getName().toRawUTF8(), 1);

    const auto result = RUN_ALL_TESTS();
    server.stop();
    return result;
}
