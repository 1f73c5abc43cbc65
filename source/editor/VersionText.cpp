/*
 * Builds the about bar's version text from a version string, the build date and a short word for
 * the plug-in wrapper. The one-argument overload fills in the last two from the wrapper the host
 * loaded the build as and the date it was compiled.
 */
#include "editor/VersionText.h"

// Wrapper types with no word of their own, and any type not listed, give an empty string, so the
// version text then ends in a space.
juce::String wrapperWord (juce::AudioProcessor::WrapperType wrapperType)
{
    switch (wrapperType)
    {
        case juce::AudioProcessor::wrapperType_VST:        return "VST";
        case juce::AudioProcessor::wrapperType_VST3:       return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit:  return "AU";
        case juce::AudioProcessor::wrapperType_AudioUnitv3: return "AUv3";
        case juce::AudioProcessor::wrapperType_Standalone: return "App";
        case juce::AudioProcessor::wrapperType_Undefined:
        case juce::AudioProcessor::wrapperType_AAX:
        case juce::AudioProcessor::wrapperType_Unity:
        case juce::AudioProcessor::wrapperType_LV2:
        default:                                           return {};
    }
}

juce::String buildVersionText (const juce::String& version, juce::AudioProcessor::WrapperType wrapperType,
                               juce::Time buildDate)
{
    // toString (true, false) gives the date with no time of day, so "0.9.5" as a Standalone build
    // reads "v0.9.5 [date] Intel App".
    return "v" + version + " [" + buildDate.toString (true, false) + "] " + "Intel" + " " + wrapperWord (wrapperType);
}

juce::String buildVersionText (const juce::String& version)
{
    return buildVersionText (version, juce::PluginHostType::getPluginLoadedAs(), juce::Time::getCompilationDate());
}
