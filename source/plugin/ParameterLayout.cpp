/*
 * Builds the processor's parameter layout, with one float parameter for each row of
 * parameterTable. Each parameter takes its range from parameterRange, its default from the row,
 * and version 1 in its ID. Three switch-based helpers pick, per index, how a value is shown as
 * text, how a typed number in that text's unit becomes a value, and which named values typed text
 * may choose. Some of these read other live parameters (md1, fxsync) or the sample rate when
 * called, so their texts and readings follow those settings. Typed text goes through
 * readTypedText, and text it cannot read keeps the present value.
 */
#include "engine/parameters/ParameterRange.h"
#include "engine/parameters/ParameterTextReader.h"
#include "engine/parameters/ParameterTexts.h"
#include "plugin/RarorAvezaAudioProcessor.h"

namespace
{
using TextFunction = std::function<juce::String (float value, int maximumStringLength)>;
using NumberReading = std::function<std::optional<double> (double number, const juce::String& unit)>;

// Fits a one-argument text function to the framework's signature by dropping the maximum length,
// so that length never shortens these texts.
TextFunction textOf (juce::String (*text) (float))
{
    return [text] (float v, int) { return text (v); };
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout RarorAvezaAudioProcessor::createParameterLayout()
{
    using namespace ParameterTexts;

    // The texts and readings that read the processor are called on the message thread after
    // construction; they read only atomics.
    auto valueText = [this] (int index) -> TextFunction
    {
        switch (index)
        {
            case param::ps1:
            case param::pe1:        return textOf (semitoneText);
            // The sample rate is loaded on each call rather than captured here, so the shown sweep
            // time follows the rate of the latest prepare.
            case param::pt1:        return [this] (float v, int) { return sweepTimeText (v, currentSampleRate.load()); };
            case param::hr1:        return textOf (widthText);
            // md1 is read each time the text is made, so the same qt1 value is shown in whatever
            // units md1 currently selects.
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
            // An empty function is false in the test below, so no string-from-value function is
            // set and the framework's default text is used.
            default:                return {};
        }
    };

    // What a typed number means in the units of each parameter's texts.
    auto numberReading = [this] (int index) -> NumberReading
    {
        switch (index)
        {
            case param::ps1:
            case param::pe1:        return semitoneValue;
            case param::pt1:        return [this] (double n, const juce::String& unit) { return sweepTimeValue (n, unit, currentSampleRate.load()); };
            case param::hr1:        return widthValue;
            case param::qt1:        return [this] (double n, const juce::String& unit) { return pitchValue (n, unit, getRawValue (param::md1)); };
            case param::attack1:
            case param::decay1:
            case param::release1:   return envelopeTimeValue;
            case param::sustain1:   return sustainValue;
            case param::velocity1:  return velocityValue;
            case param::volume1:    return gainValue;
            case param::arprate:    return arpRateValue;
            case param::arpshift:   return swingValue;
            case param::lforate:    return lfoRateValue;
            case param::delay:
                return [this] (double n, const juce::String& unit)
                {
                    return delayValue (n, unit, getRawValue (param::fxsync), ShimmerDelay::shortestFreeDelay, ShimmerDelay::freeDelaySpan);
                };
            case param::oscfix:     return beatingValue;
            // Parameters without a case here, including bpfilter1 and lfowave, read the typed
            // number with plainValue, even where they have a text of their own.
            default:                return plainValue;
        }
    };

    auto namedValues = [this] (int index) -> std::function<std::vector<float>()>
    {
        switch (index)
        {
            // Only qt1 and delay offer named values, and the list is built on each call from md1
            // or fxsync as they stand then.
            case param::qt1:   return [this] { return pitchNamedValues (getRawValue (param::md1)); };
            case param::delay: return [this] { return delayNamedValues (getRawValue (param::fxsync)); };
            default:           return {};
        }
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = parameterTable[i];
        const auto range = parameterRange (i);

        // Every parameter reads typed text with the one reader that the panel's value boxes
        // use too. The framework's own reading takes the number at the start of any text as the
        // value, so "50 lvl" gave 50 (clamped to 1) and "nan" a NaN; a text that names no value
        // has no answer in this interface, so it gives the present value, which changes nothing.
        TextReading reading;
        // Converts the plain value to its normalised form and asks the parameter for its own text,
        // so the reader compares typed text against exactly what the parameter displays.
        reading.shownText = [this, i] (float v)
        {
            auto& parameter = getParameterObject (i);
            return parameter.getText (parameter.convertTo0to1 (v), 0);
        };
        reading.valueOfNumber = numberReading (i);
        reading.namedValues = namedValues (i);

        auto attributes = juce::AudioParameterFloatAttributes().withValueFromStringFunction (
            [this, i, reading = std::move (reading), range] (const juce::String& typed)
            {
                // The present value is read when the text is typed and returned whenever
                // readTypedText gives no value, so unreadable input leaves the parameter
                // unchanged.
                const auto present = getRawValue (i);
                return readTypedText (typed, reading, range, present).value_or (present);
            });

        if (auto text = valueText (i))
            attributes = attributes.withStringFromValueFunction (text);

        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { row.id, 1 },
                                                                  row.name,
                                                                  range,
                                                                  (float) row.def,
                                                                  attributes));
    }

    return layout;
}
