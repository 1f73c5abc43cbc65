/*
 * Routes each failure report either to a handler installed through setHandler or to a message box
 * posted onto the message thread. The handler lives in a function-local static; setHandler swaps
 * it and hands back the old one so a caller can restore it. Without a handler, the box is built
 * later inside callAsync, by the framework's default or by the given look-and-feel.
 */
#include "platform/FailureReporter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
namespace
{
FailureReporter::Handler& currentHandler()
{
    static FailureReporter::Handler handler;
    return handler;
}

void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                     std::shared_ptr<juce::LookAndFeel> look)
{
    // The lambda copies title, message and the shared look, so all of them outlive the caller's
    // return until the box is built.
    juce::MessageManager::callAsync ([icon, title, message, look]
    {
        if (look == nullptr)
        {
            juce::AlertWindow::showMessageBoxAsync (icon, title, message);
            return;
        }

        // The framework would draw the box with the program's default look; this one is made by
        // the given look, and the callback that holds it goes only after the box is deleted.
        auto* box = look->createAlertWindow (title, message, TRANS ("OK"), {}, {}, icon, 1, nullptr);
        box->enterModalState (true, juce::ModalCallbackFunction::create ([look] (int) {}), true);
    });
}

void reportWith (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                 std::shared_ptr<juce::LookAndFeel> look = {})
{
    // An empty std::function tests false, so after setHandler (nullptr) reports go to the box; a
    // handler gets no icon and no look.
    if (auto& handler = currentHandler())
        handler (title, message);
    else
        showMessageBox (icon, title, message, std::move (look));
}
} // namespace

void FailureReporter::report (const juce::String& title, const juce::String& message)
{
    reportWith (juce::MessageBoxIconType::NoIcon, title, message);
}

void FailureReporter::reportWarning (const juce::String& title, const juce::String& message)
{
    reportWith (juce::MessageBoxIconType::WarningIcon, title, message);
}

void FailureReporter::reportWarning (const juce::String& title, const juce::String& message,
                                     std::shared_ptr<juce::LookAndFeel> look)
{
    reportWith (juce::MessageBoxIconType::WarningIcon, title, message, std::move (look));
}

FailureReporter::Handler FailureReporter::setHandler (Handler newHandler)
{
    return std::exchange (currentHandler(), std::move (newHandler));
}
} // namespace quenlor
