// A tool, not a test: loads a built Nemora.vst3 as a host does and measures how typed value texts
// read back through the host interface, so that two builds can be compared in one sitting:
//     NemoraTextRoundTrip <path to Nemora.vst3> [-v]
// For every automatable parameter at 201 values (0, 0.005, ... 1 normalised) it asks the plug-in
// for the value's text, reads that text back with getValueForText and counts the texts whose
// value read back shows another text: first as the plug-in loads, then with "PitchTrack" at
// "off" and "fx sync" on, then with "PitchTrack" at "xP" (the texts of "Pitch" and "delay"
// follow them). It then types texts that name no value ("", "abc", "nan",
// "inf", "-inf", "1e999") into every parameter and counts the answers that are not a number in
// [0, 1] and those that are not the parameter's present value. With -v it prints each miss.
#include "Vst3Loading.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>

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
    const char* unreadable[] = { "", "abc", "nan", "inf", "-inf", "1e999" };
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
    return 0;
}
