#include "editor/widgets/SliderKnob.h"

#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"

namespace quenlor
{
void SliderKnob::enablementChanged()
{
    juce::Slider::enablementChanged();
    followEnabledState();
}

void SliderKnob::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    followEnabledState();
}

// A knob without a look of its own takes its parent's: a new parent may bring another look,
// and a disabled one disables the knob, without telling it of either.
void SliderKnob::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();
    followEnabledState();
}

void SliderKnob::followEnabledState()
{
    if (dynamic_cast<OrlithLookAndFeel_V1*> (&getLookAndFeel()) != nullptr)
        OrlithLookAndFeel_V1::fadeTrackSliderByState (*this);
}
} // namespace quenlor
