// The shared tempo file through the built VST3: a host's load of the plug-in and its state
// saves and loads leave the tempo that another instance wrote into the file.

#include "LoadedPlugin.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace nemora::host;

namespace
{
juce::File sharedTempoFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quenlor Data").getChildFile ("internalBPMShared.txt");
}

struct stat statOf (const juce::File& file)
{
    struct stat info {};
    EXPECT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
    return info;
}
} // namespace

TEST (PluginHostSharedTempo, ALoadAndTheHostsStateCallsLeaveAnotherInstancesTempo)
{
    // Another instance typed 90.
    const auto file = sharedTempoFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("90.00"));
    const auto typed = statOf (file);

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

    const auto after = statOf (file);
    EXPECT_EQ (file.loadFileAsString(), "90.00");
    EXPECT_EQ (after.st_ino, typed.st_ino) << "written again";
    EXPECT_EQ (after.st_mtim.tv_sec, typed.st_mtim.tv_sec);
    EXPECT_EQ (after.st_mtim.tv_nsec, typed.st_mtim.tv_nsec);
}
