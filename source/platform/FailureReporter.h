#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace juce
{
class LookAndFeel;
}

namespace quenlor
{
/** The one way the system tells the user about a failure: an asynchronous message box,
    shown on the message thread, without icon or with the warning icon. Tests replace the
    handler to observe reports without a display. */
class FailureReporter
{
public:
    using Handler = std::function<void (const juce::String& title, const juce::String& message)>;

    /** Reports a failure; safe to call from the message thread at any time. */
    static void report (const juce::String& title, const juce::String& message);

    /** As report(), with the warning icon on the message box. */
    static void reportWarning (const juce::String& title, const juce::String& message);

    /** As reportWarning(), with a box that the given look-and-feel makes and draws; the box
        keeps it alive until it has gone (a panel's own look may go before the box does). */
    static void reportWarning (const juce::String& title, const juce::String& message,
                               std::shared_ptr<juce::LookAndFeel> look);

    /** Replaces the handler (nullptr restores the message box) and returns the previous one. */
    static Handler setHandler (Handler newHandler);
};
} // namespace quenlor
