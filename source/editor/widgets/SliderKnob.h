#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** The slider of every continuous parameter on the panel; its style, text box and popup are
    chosen by the panel's knob factory. */
class SliderKnob : public juce::Slider
{
public:
    SliderKnob() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderKnob)
};
} // namespace quenlor
