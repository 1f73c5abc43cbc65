// The built Nemora.vst3's editor opened by a host in a real window, on an Xvfb server that
// this program starts for itself: its size at first and from a stored width, a resize from
// the host side, and closing and reopening it while audio blocks run on another thread.
//
// A program of its own (not part of NemoraHostTests): the display must be chosen before JUCE
// starts, and the other host tests run headless.

#include "HostScreen.h"
#include "HostWindow.h"
#include "LoadedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>


using namespace nemora::host;

namespace
{
class HostEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (getServerConnection() == nullptr)
            GTEST_SKIP() << "no Xvfb server";

        productFolder().getChildFile ("Settings.xml").deleteFile();
        plugin = nemora::host::loadPlugin (44100.0, 512);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->hasEditor());
    }

    void TearDown() override
    {
        plugin.reset();
        pumpMessages (50);
    }

    static void writeStoredWidth (int width)
    {
        productFolder().createDirectory();
        ASSERT_TRUE (productFolder().getChildFile ("Settings.xml").replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ALLSETTINGS><SETTING ID=\"glb_wsz\" Value=\""
            + juce::String (width) + "\">Window Width</SETTING></ALLSETTINGS>\n"));
    }

    static int storedWidth()
    {
        if (auto root = juce::parseXML (productFolder().getChildFile ("Settings.xml")))
            for (auto* element : root->getChildWithTagNameIterator ("SETTING"))
                if (element->getStringAttribute ("ID") == "glb_wsz")
                    return element->getIntAttribute ("Value");

        return -1;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (HostEditor, OpensAtTheDefaultSize)
{
    HostWindow window (*plugin);
    ASSERT_NE (window.editor, nullptr);
    EXPECT_TRUE (window.editor->isShowing());
    EXPECT_EQ (window.editor->getWidth(), 1165);
    EXPECT_EQ (window.editor->getHeight(), 559);
}

TEST_F (HostEditor, OpensAtTheStoredWidthAndStoresTheLastOne)
{
    writeStoredWidth (1000);

    {
        HostWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        EXPECT_EQ (window.editor->getWidth(), 1000);
        EXPECT_EQ (window.editor->getHeight(), 480);
    }

    EXPECT_EQ (storedWidth(), 1000) << "closing the view writes the settings";
}

TEST_F (HostEditor, AHostResizeKeepsTheHeightRatio)
{
    HostWindow window (*plugin);
    ASSERT_NE (window.editor, nullptr);

    // The host asks the view which size it accepts near 1400 x 500: the height stays, the
    // width follows it at 1 / 0.48 (1041.7, rounded).
    EXPECT_TRUE (window.resize (1400, 500, { 1042, 500 })) << window.editor->getBounds().toString();

    // A narrow, tall proposal keeps the width and takes the height from it.
    EXPECT_TRUE (window.resize (700, 1000, { 700, 336 })) << window.editor->getBounds().toString();

    window.close();
    EXPECT_EQ (storedWidth(), 700);
}

TEST_F (HostEditor, ClosesAndReopensWhileAudioRuns)
{
    std::atomic<bool> running { true };
    std::atomic<bool> allFinite { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        int sample = 0;

        while (running)
        {
            midi.clear();

            if (sample % 22050 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + (sample / 22050) % 12, (juce::uint8) 100), 0);

            buffer.clear();
            plugin->processBlock (buffer, midi);
            allFinite = allFinite && nemora::host::allFiniteAndNormal (buffer);
            sample += 512;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int round = 0; round < 5; ++round)
    {
        HostWindow window (*plugin);
        EXPECT_NE (window.editor, nullptr);

        if (window.editor == nullptr)
            break;

        EXPECT_TRUE (window.editor->isShowing());
        EXPECT_TRUE (window.resize (900 + 100 * round, 400)) << window.editor->getBounds().toString();
    }

    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 100);
    EXPECT_TRUE (allFinite.load());
}

int main (int argc, char** argv)
{
    return runOnOwnScreen (argc, argv, 300, "2560x1440x24");
}
