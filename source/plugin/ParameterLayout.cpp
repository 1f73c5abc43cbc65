#include "engine/parameters/ParameterRange.h"
#include "engine/parameters/ParameterTexts.h"
#include "plugin/RarorAvezaAudioProcessor.h"

namespace
{
using TextFunction = std::function<juce::String (float value, int maximumStringLength)>;
using ValueFunction = std::function<float (const juce::String& text)>;

/** Parameters with more steps than this read typed text as a number only. */
constexpr int mostStepsWalked = 4096;

TextFunction textOf (juce::String (*text) (float))
{
    return [text] (float v, int) { return text (v); };
}

/** Reads back what `text` writes. A host offers a parameter's own texts for typing, and a name
    or a division ("random", "1/4") read as a number would be taken as an index: a typed text
    that one of the parameter's steps shows gives that step; anything else is read as a number,
    as the framework reads it. */
ValueFunction readingOwnTexts (TextFunction text, juce::NormalisableRange<float> range)
{
    return [text = std::move (text), range] (const juce::String& typed)
    {
        const auto wanted = typed.trim();
        const int steps = range.interval > 0.0f ? juce::roundToInt ((range.end - range.start) / range.interval) : 0;

        if (steps > 0 && steps <= mostStepsWalked)
            for (int step = 0; step <= steps; ++step)
            {
                const auto value = range.snapToLegalValue (range.start + (float) step * range.interval);

                if (text (value, 0).trim() == wanted)
                    return value;
            }

        return wanted.getFloatValue();
    };
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout RarorAvezaAudioProcessor::createParameterLayout()
{
    using namespace ParameterTexts;

    // The texts that read the processor are called on the message thread after construction;
    // they read only atomics.
    auto valueText = [this] (int index) -> TextFunction
    {
        switch (index)
        {
            case param::ps1:
            case param::pe1:        return textOf (semitoneText);
            case param::pt1:        return [this] (float v, int) { return sweepTimeText (v, currentSampleRate.load()); };
            case param::hr1:        return textOf (widthText);
            case param::qt1:        return [this] (float v, int) { return pitchText (v, getRawValue (param::md1)); };
            case param::attack1:
            case param::decay1:
            case param::release1:   return textOf (envelopeTimeText);
            case param::sustain1:   return textOf (sustainText);
            case param::velocity1:  return textOf (velocityText);
            case param::volume1:    return textOf (gainText);
            case param::bpfilter1:  return textOf (bandFilterText);
            case param::arprate:    return textOf (arpRateText);
            case param::arpshift:   return textOf (swingText);
            case param::lfowave:    return textOf (lfoWaveText);
            case param::lforate:    return textOf (lfoRateText);
            case param::delay:      return [this] (float v, int) { return delayText (v, getRawValue (param::fxsync), ShimmerDelay::freeDelaySeconds (v)); };
            case param::oscfix:     return textOf (beatingText);
            default:                return {};
        }
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = parameterTable[i];

        const auto range = parameterRange (i);

        auto attributes = juce::AudioParameterFloatAttributes();
        if (auto text = valueText (i))
            attributes = attributes.withStringFromValueFunction (text)
                                   .withValueFromStringFunction (readingOwnTexts (text, range));

        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { row.id, 1 },
                                                                  row.name,
                                                                  range,
                                                                  (float) row.def,
                                                                  attributes));
    }

    return layout;
}
