#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The about bar's version text, "v0.9.5 [16 Feb 2025] Intel App": the version, the build
    date, the processor family and the word of the build's wrapper (empty for a wrapper
    without one). */
juce::String buildVersionText (const juce::String& version, juce::AudioProcessor::WrapperType wrapperType,
                               juce::Time buildDate);

/** The same for the running build: the wrapper that loaded it and the date it was compiled. */
juce::String buildVersionText (const juce::String& version);

/** "VST", "VST3", "AU", "AUv3", "App", or empty for any other wrapper type. */
juce::String wrapperWord (juce::AudioProcessor::WrapperType wrapperType);
