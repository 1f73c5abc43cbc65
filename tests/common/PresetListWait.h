#pragma once

#include "presets/PresetManager.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of its message loop (juce_events); the tests run no loop of their own.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace nemora::test
{
/** Runs the message loop until the manager has taken the read of its folder that is under way
    (at once when none is). False when none arrived within the limit, which is generous: the
    machine may be busy. */
inline bool waitForPresetList (quenlor::PresetManager& manager, int limitMilliseconds = 120000)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (manager.isReadingPresets())
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) limitMilliseconds)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}
} // namespace nemora::test
