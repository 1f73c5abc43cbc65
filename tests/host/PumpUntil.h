#pragma once

#include <juce_events/juce_events.h>

namespace nemora::host
{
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

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}
} // namespace nemora::host
