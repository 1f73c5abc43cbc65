// The built Nemora.vst3 with its editor open in a host: a click on the panel, then the host's
// automation of ten parameters, then a click on the panel's undo. Only the click is undone;
// the automated parameters keep the host's values. Part of the host editor program
// (HostEditorTest.cpp starts its Xvfb server).

#include "HostPanel.h"
#include "HostWindow.h"
#include "LoadedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

using namespace nemora::host;

namespace
{
class HostAutomation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (getServerConnection() == nullptr)
            GTEST_SKIP() << "no Xvfb server";

        productFolder().getChildFile ("Settings.xml").deleteFile();
        plugin = loadPlugin (44100.0, 512);
        ASSERT_NE (plugin, nullptr);
    }

    void TearDown() override
    {
        window.reset();
        plugin.reset();
        pumpMessages (50);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostWindow> window;
};
} // namespace

TEST_F (HostAutomation, StaysOutOfThePanelsUndo)
{
    window = std::make_unique<HostWindow> (*plugin);
    ASSERT_NE (window->editor, nullptr);
    auto& view = *window->editor;

    auto* noise = parameterNamed (*plugin, "Noise");
    ASSERT_NE (noise, nullptr);
    ASSERT_LT (noise->getValue(), 0.5f);

    clickOnServer (view, panelPoint (view, 364.0f, 32.0f));   // "Noise", (336, 26, 56, 12)
    ASSERT_TRUE (pumpUntil ([&] { return noise->getValue() > 0.5f; })) << "the panel's click reached the host";

    // The host's automation (normalised values), applied in the blocks that follow.
    const std::pair<const char*, float> automation[] = {
        { "Arp/Retrig On", 1.0f }, { "Mode", 0.6f }, { "LFO", 0.5f }, { "fx on", 1.0f }, { "mix", 0.7f },
        { "delay", 0.4f }, { "regen", 0.3f }, { "Reso", 0.9f }, { "Glide", 0.5f }, { "Sat", 1.0f }
    };

    for (const auto& [name, value] : automation)
    {
        auto* parameter = parameterNamed (*plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }

    for (int block = 0; block < 4; ++block)
        playBlock (*plugin);

    // A host's save makes the plug-in write every pending value into its parameter tree.
    saveState (*plugin);
    pumpMessages (100);

    clickOnServer (view, panelPoint (view, 682.0f, 309.5f));   // undo: (346, 0, 24, 13) in the toolbar at (324, 303)
    ASSERT_TRUE (pumpUntil ([&] { return noise->getValue() < 0.5f; })) << "the panel's undo took the click back";
    pumpMessages (100);

    juce::StringArray reverted;

    for (const auto& [name, value] : automation)
        if (parameterNamed (*plugin, name)->getValue() != value)
            reverted.add (name);

    EXPECT_TRUE (reverted.isEmpty()) << reverted.size() << " of 10 automated parameters undone: "
                                     << reverted.joinIntoString (", ");
}
