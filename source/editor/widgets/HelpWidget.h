#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** A small "?" button that paints itself; its tooltip carries a help text set by the owner.
    It defines no click action of its own. Its colours are those of the look-and-feel in force:
    an owner that changes that look-and-feel's colours sends the button a look-and-feel change. */
class HelpWidget : public juce::TextButton
{
public:
    HelpWidget();

    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;

private:
    void takeTextColour();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpWidget)
};
} // namespace quenlor
