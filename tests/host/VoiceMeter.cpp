// A tool, not a test: loads a built Nemora.vst3 as a host does and measures the voice's sound,
// so that two builds can be compared in one sitting:
//     NemoraVoiceMeter <path to Nemora.vst3> [width|pitch|dc]
// width: the click ratio of "Width" moved by host automation (jumps, and sweeps over 0.1 s set
//        at every block) and by the modulation wheel, while one note holds: the largest
//        sample-to-sample step from the move to 60 ms after it ends, against the largest step
//        of the steady sound in the 400 ms before it and in the second from 250 ms after it.
// pitch: the frequency of A4 to G8 by the spectral peak (within 200 cents of the frequency the
//        zero crossings give), in cents from the note, at rates from 8 to 384 kHz, "oversampled"
//        on and off.
// dc:    the mean and the peak of the output 20 s after three notes at velocity 127 end, with
//        "hp filter" at its lowest, at "main out" 0 dB and +6 dB.
#include "BlockRender.h"
#include "Vst3Loading.h"
#include "common/SignalMeasures.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
using nemora::host::parameterNamed;

std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double rate, int blockSize)
{
    juce::String error;
    auto plugin = nemora::host::loadVst3 (bundle, rate, blockSize, error);

    if (plugin == nullptr)
        std::fprintf (stderr, "%s\n", error.toRawUTF8());

    return plugin;
}

/** Sets a parameter by its unnormalised value (the plug-in reads the number of a text). */
void set (juce::AudioPluginInstance& plugin, const juce::String& name, float value)
{
    if (auto* parameter = parameterNamed (plugin, name))
        parameter->setValueNotifyingHost (parameter->getValueForText (juce::String (value, 6)));
    else
        std::fprintf (stderr, "no parameter \"%s\"\n", name.toRawUTF8());
}

using nemora::test::largestStep;

//==============================================================================
enum class Mover { host, wheel };

using Setting = std::vector<std::pair<const char*, float>>;

struct Ratios
{
    float ofMove;          // against the steady sound before and after the move
    float ofShapes;        // against the steady sound of every Width the move passes, too
};

/** The largest step from `from` to `to` of the held note with Width still at `width`. */
float stillStep (const juce::File& bundle, const Setting& sound, double rate, int blockSize, int note, float width, int from, int to)
{
    auto plugin = load (bundle, rate, blockSize);

    if (plugin == nullptr)
        return 0.0f;

    for (const auto& [name, value] : sound)
        set (*plugin, name, value);

    set (*plugin, "Width", width);
    const auto out = nemora::host::renderBlocks (*plugin, to, blockSize, [blockSize] (int) { return blockSize; },
                                                 { { 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) } });
    return largestStep (out, from, to);
}

/** The click ratio of Width moving from `from` to `to` over `seconds` (0: a jump) 0.5 s into
    a held `note`, by host automation at every block or by the wheel at every block. A move
    passes shapes whose own steps may be larger than those at either end (a corner of the
    held carrier where the sine is steepest): the second ratio also takes the steps of the
    note held at nine Widths along the way, over the same stretch of time. */
Ratios widthRatio (const juce::File& bundle, const Setting& sound, double rate, int blockSize, int note, float from, float to,
                  double seconds, Mover mover)
{
    auto plugin = load (bundle, rate, blockSize);

    if (plugin == nullptr)
        return { -1.0f, -1.0f };

    for (const auto& [name, value] : sound)
        set (*plugin, name, value);

    set (*plugin, "Width", from);

    if (mover == Mover::wheel)
        set (*plugin, "ModWheel", 3.0f);   // the wheel moves row 3 of the table, "Width"

    const int changeAt = ((int) (0.5 * rate) / blockSize) * blockSize;
    const int moveLength = (int) (seconds * rate);
    const int total = changeAt + moveLength + (int) (1.3 * rate);
    auto* width = parameterNamed (*plugin, "Width");
    const float normalisedFrom = width->getValue();
    width->setValueNotifyingHost (width->getValueForText (juce::String (to, 6)));
    const float normalisedTo = width->getValue();
    width->setValueNotifyingHost (normalisedFrom);

    // The wheel's events go into the block they move; the host's values are set before it.
    std::vector<nemora::host::TimedEvent> events { { 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) } };

    const auto positionAt = [&] (int sample)
    {
        if (sample < changeAt)
            return 0.0f;

        return moveLength == 0 ? 1.0f : juce::jmin (1.0f, (float) (sample - changeAt + blockSize) / (float) moveLength);
    };

    if (mover == Mover::wheel)
    {
        for (int block = changeAt; block <= changeAt + moveLength; block += blockSize)
        {
            const float value = normalisedFrom + positionAt (block) * (normalisedTo - normalisedFrom);
            events.push_back ({ block, juce::MidiMessage::controllerEvent (1, 1, juce::roundToInt (value * 127.0f)) });
        }
    }

    const auto out = nemora::host::renderBlocks (*plugin, total, blockSize, [blockSize] (int) { return blockSize; }, events, nullptr,
                                                 [&] (int block)
    {
        if (mover == Mover::host && block >= changeAt && block <= changeAt + moveLength)
            width->setValueNotifyingHost (normalisedFrom + positionAt (block) * (normalisedTo - normalisedFrom));
    });

    const auto ms = [rate] (double t) { return (int) (t * 0.001 * rate); };
    const int moveEnd = changeAt + moveLength;
    const float near = largestStep (out, changeAt - 1, moveEnd + ms (60));
    const float steady = juce::jmax (largestStep (out, changeAt - ms (400), changeAt),
                                     largestStep (out, moveEnd + ms (250), moveEnd + ms (1250)));
    float shapes = steady;

    for (int k = 0; k <= 8; ++k)
        shapes = juce::jmax (shapes, stillStep (bundle, sound, rate, blockSize, note, from + (to - from) * (float) k / 8.0f,
                                                changeAt - 1, moveEnd + ms (60)));

    const auto ratio = [near] (float quiet) { return quiet > 0.0f ? near / quiet : (near > 0.0f ? 1.0e9f : 1.0f); };
    return { ratio (steady), ratio (shapes) };
}

void measureWidth (const juce::File& bundle, const char* soundName, const Setting& sound)
{
    struct Case
    {
        const char* name;
        float from, to;
        double seconds;
        Mover mover;
    };

    const Case cases[] { { "jump 0.304 -> 1", 0.304f, 1.0f, 0.0, Mover::host },
                         { "jump 1 -> 0.304", 1.0f, 0.304f, 0.0, Mover::host },
                         { "jump 0 -> 1", 0.0f, 1.0f, 0.0, Mover::host },
                         { "jump 1 -> 0", 1.0f, 0.0f, 0.0, Mover::host },
                         { "0.1 s 0.304 -> 1", 0.304f, 1.0f, 0.1, Mover::host },
                         { "0.1 s 1 -> 0", 1.0f, 0.0f, 0.1, Mover::host },
                         { "0.1 s 0 -> 1", 0.0f, 1.0f, 0.1, Mover::host },
                         { "0.3 s 0.304 -> 1", 0.304f, 1.0f, 0.3, Mover::host },
                         { "wheel jump 0.304 -> 1", 0.304f, 1.0f, 0.0, Mover::wheel },
                         { "wheel 0.1 s 1 -> 0", 1.0f, 0.0f, 0.1, Mover::wheel } };

    std::printf ("Width click ratio, %-9s | key |   44.1k/32  |  44.1k/512  |    96k/32   |   96k/512   (against the ends / the shapes on the way)\n", soundName);

    for (const auto& c : cases)
    {
        for (int key : { 33, 45, 69 })
        {
            std::printf ("%-28s | %3d", c.name, key);

            for (double rate : { 44100.0, 96000.0 })
            {
                for (int blockSize : { 32, 512 })
                {
                    const auto r = widthRatio (bundle, sound, rate, blockSize, key, c.from, c.to, c.seconds, c.mover);
                    std::printf (" | %5.2f %5.2f", r.ofMove, r.ofShapes);
                }
            }

            std::printf ("\n");
            std::fflush (stdout);
        }
    }
}

//==============================================================================
double noteHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

/** Cents from the note of the spectral peak near it, one note held from 0.2 s to 0.7 s. */
double pitchCents (const juce::File& bundle, double rate, int note, bool oversampled, float width)
{
    auto plugin = load (bundle, rate, 512);

    if (plugin == nullptr)
        return std::nan ("");

    set (*plugin, "oversampled", oversampled ? 1.0f : 0.0f);
    set (*plugin, "Width", width);
    set (*plugin, "S", 1.0f);

    const int total = (int) (0.7 * rate);
    const auto out = nemora::host::renderBlocks (*plugin, total, 512, [] (int) { return 512; },
                                                 { { 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) } });
    // The zero crossings find the fundamental roughly (a search near the note would take the
    // harmonic of a note an octave low for the note); the spectral peak within two semitones
    // of it gives the cents.
    const int start = (int) (0.2 * rate);
    const double crossingHz = nemora::test::zeroCrossingFrequency (out, 0, rate, start, total - start);
    const double hz = nemora::test::strongestFrequencyNear (out, 0, rate, crossingHz, 200.0, start, total - start);
    return 1200.0 * std::log2 (hz / noteHz (note));
}

void measurePitch (const juce::File& bundle)
{
    const double rates[] { 8000.0, 11025.0, 12000.0, 14000.0, 16000.0, 44100.0, 96000.0, 192000.0, 384000.0 };

    std::printf ("cents from the note (spectral peak) | oversampled | Width |");

    for (double rate : rates)
        std::printf (" %7.1fk", rate / 1000.0);

    std::printf ("\n");

    for (int note : { 69, 93, 105, 108, 115 })
    {
        for (bool oversampled : { true, false })
        {
            for (float width : { 0.0f, 0.304f })
            {
                std::printf ("key %3d (%7.1f Hz)                 | %-11s | %5.3f |", note, noteHz (note), oversampled ? "on" : "off", width);

                for (double rate : rates)
                {
                    // Notes above a quarter of the rate cannot sound at their pitch.
                    if (noteHz (note) > rate * 0.25)
                        std::printf ("        -");
                    else
                        std::printf (" %+8.2f", pitchCents (bundle, rate, note, oversampled, width));
                }

                std::printf ("\n");
                std::fflush (stdout);
            }
        }
    }
}

//==============================================================================
void measureDc (const juce::File& bundle)
{
    std::printf ("DC 20 s after release (hp filter 20 Hz) | main out |      mean |      peak\n");

    for (double rate : { 44100.0, 192000.0, 352800.0, 384000.0 })
    {
        for (float mainOut : { 0.0f, 6.0f })
        {
            auto plugin = load (bundle, rate, 512);

            if (plugin == nullptr)
                return;

            set (*plugin, "hp filter", 20.0f);
            set (*plugin, "main out", mainOut);

            const int releaseAt = (int) (1.0 * rate);
            const int total = releaseAt + (int) (20.5 * rate);
            std::vector<nemora::host::TimedEvent> events;

            for (int note : { 45, 52, 57 })
            {
                events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 127) });
                events.push_back ({ releaseAt, juce::MidiMessage::noteOff (1, note) });
            }

            const auto out = nemora::host::renderBlocks (*plugin, total, 512, [] (int) { return 512; }, events);
            const int from = releaseAt + (int) (20.0 * rate);
            double sum = 0.0;

            for (int i = from; i < total; ++i)
                sum += out.getSample (0, i);

            std::printf ("%7.1f kHz                              | %+5.1f dB | %+9.2e | %9.2e\n", rate / 1000.0, mainOut,
                         sum / (double) (total - from), nemora::test::peak (out, from, total - from));
            std::fflush (stdout);
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto argument = nemora::host::bundleArgument (argc, argv, "NemoraVoiceMeter <Nemora.vst3> [width|pitch|dc]");

    if (! argument.has_value())
        return 2;

    const auto& bundle = *argument;
    const juce::String part = argc > 2 ? argv[2] : "";

    if (part.isEmpty() || part == "pitch")
        measurePitch (bundle);

    if (part.isEmpty() || part == "dc")
        measureDc (bundle);

    if (part.isEmpty() || part == "width")
        measureWidth (bundle, "default", {});

    // The other gates, a gate pitch apart from the note's and a detuned gate.
    if (part == "width-sounds")
    {
        measureWidth (bundle, "mode 0", { { "PitchTrack", 0.0f } });
        measureWidth (bundle, "mode 2", { { "PitchTrack", 2.0f } });
        measureWidth (bundle, "Pitch .75", { { "Pitch", 0.75f } });
        measureWidth (bundle, "Beating", { { "Beating", 0.005f } });
        measureWidth (bundle, "Mod Mix", { { "Mod Mix", 0.5f } });
    }

    return 0;
}
