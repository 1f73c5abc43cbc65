// A tool, not a test: loads a built Nemora.vst3 as a host does and measures how typed value texts
// read back through the host interface, so that two builds can be compared in one sitting:
//     NemoraTextRoundTrip <path to Nemora.vst3> [-v]
// For every automatable parameter at 201 values (0, 0.005, ... 1 normalised) it asks the plug-in
// for the value's text, reads that text back with getValueForText and counts the texts whose
// value read back shows another text: first as the plug-in loads, then with "PitchTrack" at
// "off" and "fx sync" on, then with "PitchTrack" at "xP" (the texts of "Pitch" and "delay"
// follow them). It then types texts that name no value ("", "abc", "nan", "inf", "-inf") into
// every parameter and counts the answers that are not a number in [0, 1] and those that are not
// the parameter's present value; types numbers of any size ("1e17" to "1e999" and 127 digits,
// each with either sign) into every parameter in each of the three modes and counts the answers
// that are not the end of the range on the number's side (for "Rate arp" and the synced "delay",
// whose numbers are note values: not the present value); types note values ("8", "16T", "32D")
// and numbers that are none ("3", "0.5", "64") into "Rate arp"; types junk and numbers into the
// wrapper's "Bypass", from off and from on; and renders a sweep of "Start" -36 ST to "End" 0 on
// A4 at 8, 44.1 and 96 kHz, printing what "Time" shows against the sweep's length measured on
// the audio. With -v it prints each miss.
#include "BlockRender.h"
#include "SweepMeasure.h"
#include "Vst3Loading.h"
#include "engine/parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>

using namespace nemora::host;

namespace
{
constexpr int valuesPerParameter = 201;

struct Counts
{
    int texts = 0, misses = 0;
};

Counts measureRoundTrip (juce::AudioPluginInstance& plugin, bool verbose)
{
    Counts all, own;

    for (auto* parameter : plugin.getParameters())
    {
        if (! parameter->isAutomatable())
            continue;

        const auto isBypass = parameter == plugin.getBypassParameter();
        int misses = 0;
        juce::String firstMiss;

        for (int k = 0; k < valuesPerParameter; ++k)
        {
            const auto value = (float) k / (float) (valuesPerParameter - 1);
            const auto shown = parameter->getText (value, 1024);
            const auto readBack = parameter->getText (parameter->getValueForText (shown), 1024);

            if (readBack != shown)
            {
                ++misses;

                if (firstMiss.isEmpty())
                    firstMiss = "\"" + shown + "\" reads back as \"" + readBack + "\"";

                if (verbose)
                    std::printf ("    %s: \"%s\" -> \"%s\"\n", parameter->getName (64).toRawUTF8(), shown.toRawUTF8(), readBack.toRawUTF8());
            }
        }

        all.texts += valuesPerParameter;
        all.misses += misses;

        if (! isBypass)
        {
            own.texts += valuesPerParameter;
            own.misses += misses;
        }

        if (misses > 0)
            std::printf ("  %-16s %3d of %d  (first: %s)\n", parameter->getName (64).toRawUTF8(), misses, valuesPerParameter,
                         firstMiss.toRawUTF8());
    }

    std::printf ("texts that read back as another text: %d of %d (%d of %d without the wrapper's bypass)\n",
                 all.misses, all.texts, own.misses, own.texts);
    return all;
}

void measureUnreadable (juce::AudioPluginInstance& plugin, bool verbose)
{
    const char* unreadable[] = { "", "abc", "nan", "inf", "-inf" };
    int typed = 0, notANormalisedValue = 0, changed = 0;

    for (auto* parameter : plugin.getParameters())
    {
        if (! parameter->isAutomatable() || parameter == plugin.getBypassParameter())
            continue;

        const auto present = parameter->getValue();

        for (auto* text : unreadable)
        {
            ++typed;
            const auto read = parameter->getValueForText (text);

            if (! std::isfinite (read) || read < 0.0f || read > 1.0f)
            {
                ++notANormalisedValue;

                if (verbose)
                    std::printf ("    %s: \"%s\" -> %g\n", parameter->getName (64).toRawUTF8(), text, (double) read);
            }
            else if (std::abs (read - present) > 1.0e-6f)
            {
                ++changed;

                if (verbose)
                    std::printf ("    %s: \"%s\" -> \"%s\"\n", parameter->getName (64).toRawUTF8(), text,
                                 parameter->getText (read, 1024).toRawUTF8());
            }
        }
    }

    std::printf ("unreadable texts: %d typed, %d gave no value in [0, 1], %d gave another value than the present one\n",
                 typed, notANormalisedValue, changed);
}

/** Sets the parameter of that display name to a normalised value. */
void setNamed (juce::AudioPluginInstance& plugin, const char* name, float normalised)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            parameter->setValueNotifyingHost (normalised);
}

void measureHugeNumbers (juce::AudioPluginInstance& plugin, bool verbose)
{
    // A host's field holds 127 characters.
    const auto manyDigits = juce::String::repeatedString ("9", 127);
    const juce::String numbers[] = { "1e17", "1e38", "1e39", "1e308", "1e309", "1e999", manyDigits };

    struct Mode
    {
        const char* name;
        float pitchTrack, fxSync; // normalised
    };

    int typed = 0, missed = 0;

    for (const auto& mode : { Mode { "ST", 0.5f, 0.0f }, Mode { "Hz, fx sync", 0.0f, 1.0f }, Mode { "xP", 1.0f, 0.0f } })
    {
        setNamed (plugin, "PitchTrack", mode.pitchTrack);
        setNamed (plugin, "fx sync", mode.fxSync);
        const auto parameters = automatableParameters (plugin);

        for (int index = 0; index < parameters.size(); ++index)
        {
            auto& parameter = *parameters[index];
            const auto present = parameter.getValue();
            const auto noteValues = index == param::arprate || (index == param::delay && mode.fxSync > 0.0f);

            for (const auto& number : numbers)
                for (const auto sign : { 1, -1 })
                {
                    const auto text = sign > 0 ? number : "-" + number;
                    const auto expected = noteValues ? present : (sign > 0 ? 1.0f : 0.0f);
                    const auto read = parameter.getValueForText (text);
                    ++typed;

                    if (! (std::abs (read - expected) <= 1.0e-6f))
                    {
                        ++missed;

                        if (verbose)
                            std::printf ("    %s (%s): \"%s\" -> \"%s\"\n", parameter.getName (64).toRawUTF8(), mode.name,
                                         text.substring (0, 24).toRawUTF8(), parameter.getText (read, 1024).toRawUTF8());
                    }
                }
        }
    }

    setNamed (plugin, "PitchTrack", 0.5f);
    setNamed (plugin, "fx sync", 0.0f);
    std::printf ("numbers of any size: %d typed, %d gave another value than the end of the range on their side "
                 "(the present one for note values)\n", typed, missed);
}

void measureRateTexts (juce::AudioPluginInstance& plugin, bool verbose)
{
    auto& rate = *automatableParameters (plugin)[param::arprate];
    const std::pair<const char*, const char*> noteValues[] = { { "4", "1/4" }, { "8", "1/8" }, { "16", "1/16" }, { "32", "1/32" },
                                                               { "4T", "1/4T" }, { "8T", "1/8T" }, { "16T", "1/16T" },
                                                               { "8D", "1/8D" }, { "16D", "1/16D" }, { "32D", "1/32D" } };
    const char* noNoteValues[] = { "3", "0.5", "2,5", "64", "-8", "1e309", "1e17" };
    int missedNoteValues = 0, changedByOthers = 0;

    for (const auto& [typed, meant] : noteValues)
    {
        const auto shown = rate.getText (rate.getValueForText (typed), 1024);

        if (shown != meant)
        {
            ++missedNoteValues;

            if (verbose)
                std::printf ("    \"%s\" -> \"%s\"\n", typed, shown.toRawUTF8());
        }
    }

    for (auto* typed : noNoteValues)
    {
        const auto read = rate.getValueForText (typed);

        if (std::abs (read - rate.getValue()) > 1.0e-6f)
        {
            ++changedByOthers;

            if (verbose)
                std::printf ("    \"%s\" -> \"%s\"\n", typed, rate.getText (read, 1024).toRawUTF8());
        }
    }

    std::printf ("\"Rate arp\": %d of %d note values (\"8\", \"16T\") gave another division, %d of %d other numbers changed the value\n",
                 missedNoteValues, (int) std::size (noteValues), changedByOthers, (int) std::size (noNoteValues));
}

void measureBypassTexts (juce::AudioPluginInstance& plugin, bool verbose)
{
    auto* bypass = plugin.getBypassParameter();

    if (bypass == nullptr)
        return;

    const char* junk[] = { "", " ", "abc", "nan", "inf", "-inf", "type 2", "1 dB", "onward" };
    const std::pair<const char*, float> numbers[] = { { "-1e6", 0.0f }, { "-1", 0.0f }, { "0", 0.0f }, { "0.2", 0.0f }, { "0,7", 1.0f },
                                                      { "1", 1.0f }, { "2", 1.0f }, { "1e309", 1.0f }, { "-1e309", 0.0f } };
    int junkTyped = 0, junkChanged = 0, numbersTyped = 0, numbersMissed = 0;

    for (const auto present : { 0.0f, 1.0f })
    {
        bypass->setValueNotifyingHost (present);

        for (auto* text : junk)
        {
            ++junkTyped;

            if (bypass->getValueForText (text) != present)
            {
                ++junkChanged;

                if (verbose)
                    std::printf ("    Bypass from %s: \"%s\" -> %s\n", present > 0.5f ? "on" : "off", text, present > 0.5f ? "off" : "on");
            }
        }

        for (const auto& [text, expected] : numbers)
        {
            ++numbersTyped;

            if (bypass->getValueForText (text) != expected)
            {
                ++numbersMissed;

                if (verbose)
                    std::printf ("    Bypass from %s: \"%s\" -> not %s\n", present > 0.5f ? "on" : "off", text, expected > 0.5f ? "on" : "off");
            }
        }
    }

    bypass->setValueNotifyingHost (0.0f);
    std::printf ("\"Bypass\": %d of %d junk texts changed the state, %d of %d numbers gave another state than the nearer of 0 off, 1 on\n",
                 junkChanged, junkTyped, numbersMissed, numbersTyped);
}

void measureSweepTimes (const juce::File& bundle)
{
    std::printf ("\"Time\" against the sweep played (\"Start\" -36 ST, \"End\" 0, A4), measured on the audio:\n");

    for (const auto rate : { 8000.0, 44100.0, 96000.0 })
    {
        std::printf ("  %6.0f Hz:", rate);

        for (auto* typed : { "", "20 ms", "53 ms", "66 ms" })
        {
            juce::String error;
            auto swept = loadVst3 (bundle, rate, 512, error), held = loadVst3 (bundle, rate, 512, error);

            if (swept == nullptr || held == nullptr)
                return;

            setCarrierSweep (*swept, (float) -sweepSemitones);
            setCarrierSweep (*held, 0.0f);
            auto& time = *automatableParameters (*swept)[param::pt1];

            if (*typed == 0)
                time.setValueNotifyingHost (0.0f); // the shortest
            else
                time.setValueNotifyingHost (time.getValueForText (typed));

            const auto samples = measuredSweepSamples (renderSweepNote (*swept, rate, 0.6), renderSweepNote (*held, rate, 0.6));
            std::printf ("  \"%s\" plays %.2f ms;", time.getCurrentValueAsText().toRawUTF8(), samples / rate * 1000.0);
        }

        std::printf ("\n");
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto argument = nemora::host::bundleArgument (argc, argv, "NemoraTextRoundTrip <Nemora.vst3> [-v]");

    if (! argument.has_value())
        return 2;

    const auto& bundle = *argument;
    const bool verbose = argc > 2 && juce::String (argv[2]) == "-v";
    juce::String error;
    auto plugin = nemora::host::loadVst3 (bundle, 44100.0, 512, error);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return 1;
    }

    std::printf ("%s\n", bundle.getFullPathName().toRawUTF8());
    std::printf ("as loaded:\n");
    measureRoundTrip (*plugin, verbose);

    // Normalised values of the two switches' ranges (0..2 and 0..1).
    auto& parameters = plugin->getParameters();
    const auto set = [&] (const char* name, float normalised)
    {
        for (auto* parameter : parameters)
            if (parameter->getName (64) == name)
                parameter->setValueNotifyingHost (normalised);
    };

    set ("PitchTrack", 0.0f);
    set ("fx sync", 1.0f);
    std::printf ("PitchTrack off, fx sync on:\n");
    measureRoundTrip (*plugin, verbose);

    set ("PitchTrack", 1.0f);
    set ("fx sync", 0.0f);
    std::printf ("PitchTrack xP:\n");
    measureRoundTrip (*plugin, verbose);

    measureUnreadable (*plugin, verbose);
    measureHugeNumbers (*plugin, verbose);
    measureRateTexts (*plugin, verbose);
    measureBypassTexts (*plugin, verbose);
    measureSweepTimes (bundle);
    return 0;
}
