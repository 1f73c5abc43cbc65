#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quenlor::vst3
{
/** The "Bypass" switch that the VST3 wrapper adds for a processor without one of its own
    (cmake/Vst3Wrapper.cmake makes the wrapper build this one): the framework's switch, with its
    ID "byps", name, default (off) and texts ("On", "Off"), that reads typed text as the
    processor's own parameters do.

    The framework's switch took any text it did not know ("", "abc", "nan", "type 2") as off and
    any number but 0 ("-1e6") as on. Here a text the switch shows, in any case, or one of the
    framework's words ("yes", "true", "no", "false"), gives that state; a number of any size
    clamps to 0 (off) .. 1 (on) and gives the nearer; anything else names no state and gives
    the present one, since the host's interface has no refusal. */
class BypassParameter : public juce::AudioParameterBool
{
public:
    BypassParameter();

private:
    float getValueForText (const juce::String& text) const override;
};
} // namespace quenlor::vst3
