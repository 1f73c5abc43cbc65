// The shared tempo file through the built VST3: a host's load of the plug-in and its state
// saves and loads leave the tempo that another instance wrote into the file.

#include "LoadedPlugin.h"
#include "common/FileChecks.h"

#include <gtest/gtest.h>

using namespace nemora::host;

namespace
{
juce::File sharedTempoFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quenlor Data").getChildFile ("internalBPMShared.txt");
}
} // namespace

TEST (PluginHostSharedTempo, ALoadAndTheHostsStateCallsLeaveAnotherInstancesTempo)
{
    // Another instance typed 90.
    const auto file = sharedTempoFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("90.00"));
    const auto typed = nemora::test::NameState::of (file);

    // A host loads the plug-in (a scan, or a project being opened) and saves its state, as
    // hosts do often; then restores that state into a second instance, which saves in turn.
    auto first = loadPlugin (44100.0, 512);
    ASSERT_NE (first, nullptr);
    juce::MemoryBlock state;

    for (int i = 0; i < 3; ++i)
        state = saveState (*first);

    auto second = loadPlugin (44100.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    saveState (*second);
    first.reset();
    second.reset();

    EXPECT_TRUE (nemora::test::NameState::of (file).isUntouchedSince (typed)) << "written again: " << file.loadFileAsString();
}
