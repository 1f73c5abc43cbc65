// The built Nemora.vst3's editor opened by a host in a real window, on an Xvfb server that
// this program starts for itself: its size at first and from a stored width, a resize from
// the host side, and closing and reopening it while audio blocks run on another thread.
//
// A program of its own (not part of NemoraHostTests): the display must be chosen before JUCE
// starts, and the other host tests run headless.

#include "LoadedPlugin.h"
#include "common/XvfbServer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <cstdlib>
#include <functional>
#include <thread>

#include <X11/Xlib.h>

namespace
{
bool displayAvailable = false;

/** Xlib's default error handler ends the program. The host's own windowing asks for window
    manager properties that a bare Xvfb, with no window manager, does not have: report such
    errors and go on, as desktop hosts do. */
int reportXError (Display*, XErrorEvent* event)
{
    std::cerr << "X error " << (int) event->error_code << " (request " << (int) event->request_code << ")\n";
    return 0;
}

/** The plug-in's product folder in the temporary HOME (JUCE's Linux application-data folder). */
juce::File productFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".config").getChildFile ("Quenlor Data").getChildFile ("Nemora");
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Pumps the message loop until `condition` holds or a minute has passed (a guard against
    hanging, not a measure); the result is the condition's last answer. */
template <typename Condition>
bool pumpUntil (Condition&& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pumpMessages (10);
    }

    return true;
}

/** A connection of the test's own to the X server, to ask it about the host's windows. */
Display* serverConnection = nullptr;

/** True when the X server holds the window of `component`'s peer, and every window nested in
    it (the embedding window and the plug-in's own), at `component`'s size. One-pixel windows
    are helpers of the embedding (the keyboard focus proxy), not views, and are passed over. */
bool serverHasSizeOf (juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr || serverConnection == nullptr)
        return false;

    // Requests still queued on JUCE's connections may not have reached the server yet; the
    // sizes below are read once the server has answered this connection's round trip.
    XSync (serverConnection, False);

    std::function<bool (::Window)> hasSize = [&] (::Window window)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0, count = 0;

        if (XGetGeometry (serverConnection, window, &root, &x, &y, &width, &height, &border, &depth) == 0)
            return false;

        if (width <= 1 && height <= 1)
            return true;

        if ((int) width != component.getWidth() || (int) height != component.getHeight())
            return false;

        if (XQueryTree (serverConnection, window, &root, &parent, &children, &count) == 0)
            return false;

        bool all = true;

        for (unsigned int i = 0; i < count && all; ++i)
            all = hasSize (children[i]);

        if (children != nullptr)
            XFree (children);

        return all;
    };

    return hasSize ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle());
}

/** The host's window that holds the plug-in's view. It is shown once its size has reached the
    X server, and closed only then too: closing while a resize is still on its way leaves the
    plug-in's window system with events for a window that is gone. */
class HostWindow
{
public:
    explicit HostWindow (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
    {
        if (editor != nullptr)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
            EXPECT_TRUE (waitUntilSettled()) << "the window did not reach the X server at its size";
        }
    }

    ~HostWindow() { close(); }

    /** Waits until the window shows and the X server has its current size. */
    bool waitUntilSettled()
    {
        return editor != nullptr && pumpUntil ([this] { return editor->isShowing() && serverHasSizeOf (*editor); });
    }

    /** Resizes from the host side and waits until the view has answered with `expected`
        (any size when empty) and the X server has the size. */
    bool resize (int width, int height, juce::Rectangle<int> expected = {})
    {
        editor->setSize (width, height);
        return pumpUntil ([&]
        {
            return (expected.isEmpty() || editor->getLocalBounds() == expected) && serverHasSizeOf (*editor);
        });
    }

    void close()
    {
        if (editor == nullptr)
            return;

        EXPECT_TRUE (waitUntilSettled()) << "the window's size did not reach the X server";
        editor.reset();
        pumpMessages (50);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

class HostEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! displayAvailable)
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
    ::testing::InitGoogleTest (&argc, argv);

    // The plug-in's own message thread takes over its windows whenever no view of it is open,
    // so Xlib is used from two threads: like every desktop host, initialise it for that first.
    XInitThreads();

    // Listing the tests needs no display.
    nemora::test::XvfbServer server;
    displayAvailable = ! ::testing::GTEST_FLAG (list_tests) && server.start (300, "2560x1440x24");

    const auto home = juce::File::createTempFile ("nemora-host-editor-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    if (displayAvailable)
    {
        setenv ("DISPLAY", server.getName().toRawUTF8(), 1);
        XSetErrorHandler (reportXError);
        serverConnection = XOpenDisplay (server.getName().toRawUTF8());
        displayAvailable = serverConnection != nullptr;
    }
    else
        setenv ("DISPLAY", ":headless", 1);

    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (serverConnection != nullptr)
        XCloseDisplay (serverConnection);

    home.deleteRecursively();
    server.stop();
    return result;
}
