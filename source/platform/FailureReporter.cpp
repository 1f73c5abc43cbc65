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

void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    juce::MessageManager::callAsync ([icon, title, message]
    {
        juce::AlertWindow::showMessageBoxAsync (icon, title, message);
    });
}

void reportWith (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    if (auto& handler = currentHandler())
        handler (title, message);
    else
        showMessageBox (icon, title, message);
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

FailureReporter::Handler FailureReporter::setHandler (Handler newHandler)
{
    return std::exchange (currentHandler(), std::move (newHandler));
}
} // namespace quenlor
