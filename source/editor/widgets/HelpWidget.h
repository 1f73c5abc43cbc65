#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** A small "?" button that paints itself; its tooltip carries a help text set by the owner.
    It defines no click action of its own. */
class HelpWidget : public juce::TextButton
{
public:
    HelpWidget();

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpWidget)
};
} // namespace quenlor
