// Two instances of the built Nemora.vst3 with their editors open in one host, which hands both
// views the same run loop (JUCE's hosting keeps one for all its plug-in windows, and other
// hosts may too): when one editor closes, or its instance goes, the other still follows the
// host's tempo and takes a click. Part of the host editor program (HostEditorTest.cpp starts
// its Xvfb server).

#include "HostWindow.h"
#include "LoadedPlugin.h"
#include "common/TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

using namespace nemora::host;

namespace
{
/** What the X server shows of a host window, its plug-in view included. */
std::vector<unsigned long> serverPicture (juce::Component& window)
{
    auto* connection = getServerConnection();
    auto* peer = window.getPeer();

    if (connection == nullptr || peer == nullptr)
        return {};

    XSync (connection, False);
    const auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    auto* image = XGetImage (connection, handle, 0, 0, (unsigned int) window.getWidth(), (unsigned int) window.getHeight(),
                             AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    std::vector<unsigned long> pixels;
    pixels.reserve ((size_t) (window.getWidth() * window.getHeight()));

    for (int y = 0; y < window.getHeight(); ++y)
        for (int x = 0; x < window.getWidth(); ++x)
            pixels.push_back (XGetPixel (image, x, y));

    XDestroyImage (image);
    return pixels;
}

/** The picture once it has stopped changing (two looks a fifth of a second apart agree). */
std::vector<unsigned long> settledPicture (juce::Component& window)
{
    auto picture = serverPicture (window);

    pumpUntil ([&]
    {
        pumpMessages (200);
        auto next = serverPicture (window);
        const bool same = next == picture;
        picture = std::move (next);
        return same;
    });

    return picture;
}

/** A click of the real pointer at `position` of a host window, through the X server. */
void clickOnServer (juce::Component& window, juce::Point<int> position)
{
    auto* connection = getServerConnection();
    auto* peer = window.getPeer();

    if (connection == nullptr || peer == nullptr)
        return;

    const auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates (connection, handle, DefaultRootWindow (connection), position.x, position.y, &rootX, &rootY, &child);

    XTestFakeMotionEvent (connection, -1, rootX, rootY, CurrentTime);
    XSync (connection, False);
    pumpMessages (50);
    XTestFakeButtonEvent (connection, 1, True, CurrentTime);
    XTestFakeButtonEvent (connection, 1, False, CurrentTime);
    XSync (connection, False);
}

/** The centre of the panel's "Noise" switch, (336, 26, 56, 12) in the panel's 804 units, in a
    view `width` pixels wide. */
juce::Point<int> noiseSwitchCentre (int width)
{
    const auto scale = (float) width / 804.0f;
    return { juce::roundToInt (364.0f * scale), juce::roundToInt (32.0f * scale) };
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : automatableParameters (plugin))
        if (parameter->getName (64) == name)
            return parameter;

    return nullptr;
}

/** One block, which hands the plug-in the host's transport. */
void playBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    plugin.processBlock (buffer, midi);
}

enum class OtherGoes { itsEditorCloses, itsInstanceIsRemoved };

class TwoInstances : public ::testing::TestWithParam<OtherGoes>
{
protected:
    void SetUp() override
    {
        if (getServerConnection() == nullptr)
            GTEST_SKIP() << "no Xvfb server";

        productFolder().getChildFile ("Settings.xml").deleteFile();
        first = loadPlugin (44100.0, 512);
        second = loadPlugin (44100.0, 512);
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        second->setPlayHead (&secondHead);
    }

    void TearDown() override
    {
        firstWindow.reset();
        secondWindow.reset();

        if (second != nullptr)
            second->setPlayHead (nullptr);

        first.reset();
        second.reset();
        pumpMessages (50);
    }

    nemora::test::TestPlayHead secondHead { 133.0, true };
    std::unique_ptr<juce::AudioPluginInstance> first, second;
    std::unique_ptr<HostWindow> firstWindow, secondWindow;
};
} // namespace

TEST_P (TwoInstances, ClosingOneLeavesTheOtherAlive)
{
    // Side by side, so that neither covers the other.
    firstWindow = std::make_unique<HostWindow> (*first, juce::Point<int> (0, 0));
    secondWindow = std::make_unique<HostWindow> (*second, juce::Point<int> (1300, 0));
    ASSERT_NE (firstWindow->editor, nullptr);
    ASSERT_NE (secondWindow->editor, nullptr);
    auto& view = *secondWindow->editor;

    // The tempo text of the second view moves from "Stop" to the host's 133 BPM.
    const auto stopped = settledPicture (view);
    playBlock (*second);
    ASSERT_TRUE (pumpUntil ([&] { return serverPicture (view) != stopped; })) << "the view shows the host's transport";
    const auto at133 = settledPicture (view);

    if (GetParam() == OtherGoes::itsEditorCloses)
    {
        firstWindow.reset();
    }
    else
    {
        firstWindow.reset();
        first.reset();
    }

    secondHead.setBpm (97.0);
    playBlock (*second);
    EXPECT_TRUE (pumpUntil ([&] { return serverPicture (view) != at133; })) << "the view follows the host's new tempo";

    secondHead.setBpm (133.0);
    playBlock (*second);
    EXPECT_TRUE (pumpUntil ([&] { return serverPicture (view) == at133; })) << "and shows 133 BPM as before";

    auto* noise = parameterNamed (*second, "Noise");
    ASSERT_NE (noise, nullptr);
    ASSERT_LT (noise->getValue(), 0.5f);

    clickOnServer (view, noiseSwitchCentre (view.getWidth()));
    EXPECT_TRUE (pumpUntil ([&] { return noise->getValue() > 0.5f; })) << "the view takes the click";
}

INSTANTIATE_TEST_SUITE_P (Other, TwoInstances,
                          ::testing::Values (OtherGoes::itsEditorCloses, OtherGoes::itsInstanceIsRemoved),
                          [] (const auto& testCase)
                          {
                              return std::string (testCase.param == OtherGoes::itsEditorCloses ? "EditorCloses" : "InstanceIsRemoved");
                          });
