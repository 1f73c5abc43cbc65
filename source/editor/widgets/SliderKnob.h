#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** The slider of every continuous parameter on the panel; its style, text box and popup are
    chosen by the panel's knob factory (or by the arpeggiator view).

    A disabled track slider of the panel's look is faded as a whole. The look sets that fade
    while it paints, which is too late for the paint in progress: the knob applies it as soon
    as its enabled state, its parent or its look (or style) changes, so that the first paint
    after a change already shows it. */
class SliderKnob : public juce::Slider
{
public:
    SliderKnob() = default;

    void enablementChanged() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void followEnabledState();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderKnob)
};
} // namespace quenlor
