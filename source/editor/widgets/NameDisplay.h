#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** The passive caption of a control: a centred, buffered label that a too wide text squeezes
    to 90 % before it is cut, and that lets every click through to what lies beneath. Its
    colours and font are the look-and-feel's label ones. */
class NameDisplay : public juce::Label
{
public:
    explicit NameDisplay (const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameDisplay)
};
} // namespace quenlor
