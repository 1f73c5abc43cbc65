// A tool of the slow-folder benchmark: loads a Nemora.vst3 as a host (or a host's plug-in scan)
// does, prepared, then deletes it, and prints the milliseconds each took:
//
//     NemoraVst3LoadTime <path to Nemora.vst3>
//
// prints "load <ms> delete <ms>". The benchmark runs it with HOME and the slow-read shim set.

#include "Vst3Loading.h"

#include <cstdio>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto bundle = nemora::host::bundleArgument (argc, argv, "NemoraVst3LoadTime <Nemora.vst3>");

    if (! bundle.has_value())
        return 2;

    juce::String error;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto plugin = nemora::host::loadVst3 (*bundle, 44100.0, 512, error);
    const auto loaded = juce::Time::getMillisecondCounterHiRes();

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return 1;
    }

    plugin.reset();
    const auto deleted = juce::Time::getMillisecondCounterHiRes();

    std::printf ("load %.1f delete %.1f\n", loaded - start, deleted - loaded);
    return 0;
}
