#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quenlor
{
/** A deep copy of `source` that can replace the live parameter tree as it stands: its root has
    the state type, every parameter has a child with a usable value (a parameter the source
    lacks gets its default; a value that is not finite gets the default; a value outside the
    range is clamped into it), and everything else (the metadata children) is kept. JUCE 7's
    replaceState would otherwise leave a missing parameter at its current value and let a NaN
    through to the audio. */
juce::ValueTree makeLoadableState (const juce::ValueTree& source,
                                   const juce::Identifier& stateType,
                                   const juce::Array<juce::AudioProcessorParameter*>& parameters);
} // namespace quenlor
