#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quenlor
{
/** The one way the system tells the user about a failure: an asynchronous message box
    without icon, shown on the message thread. Tests replace the handler to observe reports
    without a display. */
class FailureReporter
{
public:
    using Handler = std::function<void (const juce::String& title, const juce::String& message)>;

    /** Reports a failure; safe to call from the message thread at any time. */
    static void report (const juce::String& title, const juce::String& message);

    /** Replaces the handler (nullptr restores the message box) and returns the previous one. */
    static Handler setHandler (Handler newHandler);
};
} // namespace quenlor
