#pragma once

#include <juce_events/juce_events.h>

namespace nemora::host
{
/** Pumps the message loop until `condition` holds or the limit has passed (a guard against
    hanging, not a measure); the result is the condition's last answer. */
template <typename Condition>
bool pumpUntil (Condition&& condition, juce::uint32 limitMilliseconds = 60000)
{
    const auto end = juce::Time::getMillisecondCounter() + limitMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

/** Pumps the message loop for a while, looking at `condition` all along: true when it held at
    every look. For what must not happen, given the time to happen. */
template <typename Condition>
bool holdsWhilePumping (juce::uint32 milliseconds, Condition&& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + milliseconds;

    do
    {
        if (! condition())
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    while (juce::Time::getMillisecondCounter() <= end);

    return condition();
}
} // namespace nemora::host
