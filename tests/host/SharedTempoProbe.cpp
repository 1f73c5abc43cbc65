// A tool, not a test: what a host's state calls do to the shared tempo file, through a built
// Nemora.vst3 given on the command line (this tree's or another build's). With a HOME of its
// own, the file holds "90.00" as if another instance had typed it; then
//  - one plug-in loaded afresh, its state saved N times, as hosts do;
//  - a second instance given that state, then saving its own N times;
// and for each: how often the file was written (a new file moved over it, or closed after a
// write in place), what it holds afterwards, and the mean time of one state save.
//     NemoraSharedTempoProbe <Nemora.vst3> [saves]
#include "Vst3Loading.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <cstdlib>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{
const juce::String tempoName ("internalBPMShared.txt");

/** Counts the writes of one file of a folder from the folder's change events. */
class WriteCounter
{
public:
    explicit WriteCounter (const juce::File& folder) : fd (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }

    ~WriteCounter() { ::close (fd); }

    /** The writes of `name` since the last call. */
    int take (const juce::String& name)
    {
        alignas (inotify_event) char buffer[64 * 1024];
        int writes = 0;

        for (;;)
        {
            const auto got = ::read (fd, buffer, sizeof (buffer));

            if (got <= 0)
                return writes;

            for (auto* p = buffer; p < buffer + got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (p);

                if (event->len > 0 && name == juce::String::fromUTF8 (event->name))
                    ++writes;

                p += sizeof (inotify_event) + event->len;
            }
        }
    }

private:
    int fd;
};

/** Saves the state `saves` times; prints the writes, the file's text and the time per save. */
juce::MemoryBlock measureSaves (const char* what, juce::AudioPluginInstance& plugin, int saves, WriteCounter& counter,
                                const juce::File& tempoFile)
{
    counter.take (tempoName);
    juce::MemoryBlock state;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int i = 0; i < saves; ++i)
    {
        state.reset();
        plugin.getStateInformation (state);
    }

    const auto ms = (juce::Time::getMillisecondCounterHiRes() - start) / saves;
    std::printf ("%-44s %3d writes in %d saves, file holds \"%s\", %.3f ms per save\n", what, counter.take (tempoName), saves,
                 tempoFile.loadFileAsString().toRawUTF8(), ms);
    return state;
}
} // namespace

int main (int argc, char** argv)
{
    const auto bundle = nemora::host::bundleArgument (argc, argv, "NemoraSharedTempoProbe <Nemora.vst3> [saves]");

    if (! bundle.has_value())
        return 2;

    const auto saves = argc > 2 ? juce::jmax (1, std::atoi (argv[2])) : 20;

    const auto home = juce::File::createTempFile ("nemora-tempo-probe");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("DISPLAY", ":headless", 1);
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto tempoFile = home.getChildFile (".config/Quenlor Data").getChildFile (tempoName);
    tempoFile.getParentDirectory().createDirectory();
    WriteCounter counter (tempoFile.getParentDirectory());
    int result = 0;

    {
        juce::String error;
        auto first = nemora::host::loadVst3 (*bundle, 44100.0, 512, error);
        auto second = nemora::host::loadVst3 (*bundle, 44100.0, 512, error);

        if (first == nullptr || second == nullptr)
        {
            std::fprintf (stderr, "%s does not load: %s\n", bundle->getFullPathName().toRawUTF8(), error.toRawUTF8());
            result = 1;
        }
        else
        {
            tempoFile.replaceWithText ("90.00");
            const auto state = measureSaves ("a plug-in loaded afresh", *first, saves, counter, tempoFile);

            tempoFile.replaceWithText ("90.00");
            second->setStateInformation (state.getData(), (int) state.getSize());
            measureSaves ("a second one given that state", *second, saves, counter, tempoFile);
        }
    }

    home.deleteRecursively();
    return result;
}
