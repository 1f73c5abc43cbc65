// A tool, not a test: loads a built Nemora.vst3 as a host does and measures what an automated
// move of a parameter does to the sound, so that two builds can be compared in one sitting:
//     NemoraClickMeter <path to Nemora.vst3>
// For each parameter, rate (44.1 and 96 kHz), block size (32 and 512) and sound (a held
// six-note chord, a single low note) it renders the sound, moves the parameter from its
// minimum to its maximum mid-note and back in another render, and prints the larger "ratio":
// the largest sample-to-sample step within 60 ms of the move against the largest step of the
// steady sound in the 400 ms before it and in the second from 250 ms after it (each more than a
// cycle of the 3.2 Hz LFO that the depths move). It also prints
// the peak of a fast rise of "hp filter" and of the first note after loading a state with
// "hp filter" at 700 Hz and more, against the level of the sound around them.
//     NemoraClickMeter <path to Nemora.vst3> jumps
// jumps "regen", "shift Hz", "env Filter" and "Reso" between their ends while a low chord or A3
// holds (at every "2B Filter" type for the last three), by host automation and by the mod
// wheel, at 44.1 and 96 kHz and blocks 64 and 512: the ratio of the largest step from the move
// to 250 ms after it against the steady sound before and after, and the worst of each; then
// the same moves as ramps over 0.5 s (a value at every block, or a wheel step at every block).
#include "BlockRender.h"
#include "HostParameterValue.h"
#include "Vst3Loading.h"
#include "common/SignalMeasures.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace
{
using nemora::host::parameterNamed;

std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double rate, int blockSize)
{
    juce::String error;
    return nemora::host::loadVst3 (bundle, rate, blockSize, error);
}

/** Sets a parameter of the table by its unnormalised value. */
void set (juce::AudioPluginInstance& plugin, const juce::String& name, float value)
{
    auto* parameter = parameterNamed (plugin, name);

    for (int index = 0; index < numParameters && parameter != nullptr; ++index)
        if (name == parameterTable[index].name)
        {
            nemora::host::setUnnormalisedValue (*parameter, index, value);
            return;
        }

    std::fprintf (stderr, "no parameter \"%s\"\n", name.toRawUTF8());
}

/** Renders `seconds` in blocks, calling `beforeBlock` with each block's first sample. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, double seconds, int blockSize,
                                 const std::vector<int>& notes, const std::function<void (int)>& beforeBlock)
{
    std::vector<nemora::host::TimedEvent> events;

    for (auto note : notes)
        events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });

    return nemora::host::renderBlocks (plugin, (int) (seconds * plugin.getSampleRate()), blockSize,
                                       [blockSize] (int) { return blockSize; }, events, nullptr, beforeBlock);
}

using nemora::test::largestStep;
using nemora::test::peak;

struct Move
{
    const char* name;
    float lowest, highest;                                 // the parameter's range
    std::vector<std::pair<const char*, float>> setting;   // what the sound needs for the move to matter
};

const std::vector<int> chord { 48, 52, 55, 60, 64, 67 }, lowNote { 36 };

/** The ratio of one move of `name` from `from` to `to` 0.5 s into the note. */
float ratioOfMove (const juce::File& bundle, const Move& move, double rate, int blockSize, const std::vector<int>& notes,
                   float from, float to, bool bypass)
{
    auto plugin = load (bundle, rate, blockSize);

    if (plugin == nullptr)
        return -1.0f;

    for (const auto& [name, value] : move.setting)
        set (*plugin, name, value);

    if (! bypass)
        set (*plugin, move.name, from);

    const int changeAt = ((int) (0.5 * rate) / blockSize) * blockSize;
    auto* bypassParameter = plugin->getBypassParameter();

    if (bypass && bypassParameter != nullptr)
        bypassParameter->setValueNotifyingHost (from);

    const auto out = render (*plugin, 2.0, blockSize, notes, [&] (int position)
    {
        if (position != changeAt)
            return;

        if (bypass)
        {
            if (bypassParameter != nullptr)
                bypassParameter->setValueNotifyingHost (to);
        }
        else
        {
            set (*plugin, move.name, to);
        }
    });

    const auto ms = [rate] (double t) { return (int) (t * 0.001 * rate); };
    const float near = largestStep (out, changeAt - 1, changeAt + ms (60));
    const float steady = juce::jmax (largestStep (out, changeAt - ms (400), changeAt),
                                     largestStep (out, changeAt + ms (250), changeAt + ms (1250)));
    return steady > 0.0f ? near / steady : (near > 0.0f ? 1.0e9f : 1.0f);
}

void measureMoves (const juce::File& bundle)
{
    const std::vector<Move> moves {
        { "NF On", 0.0f, 1.0f, { { "notch filter", 200.0f } } },
        { "Voices", 1.0f, 25.0f, {} },
        { "S", 0.0f, 1.0f, { { "D", 0.2f } } },
        { "mix", 0.0f, 1.0f, { { "fx on", 1.0f }, { "regen", 0.5f }, { "delay", 0.5f } } },
        { "2B Filter", 0.0f, 1.0f, {} },
        { "gain depth", 0.0f, 1.0f, { { "LFO", 0.25f }, { "Rate", 0.75f } } },
        { "fx on", 0.0f, 1.0f, { { "mix", 0.5f }, { "regen", 0.5f }, { "delay", 0.5f } } },
        { "shim", 0.0f, 1.0f, { { "fx on", 1.0f }, { "mix", 0.5f }, { "regen", 0.5f } } },
        { "depth 2", 0.0f, 1.0f, { { "LFO", 0.25f }, { "Rate", 0.75f } } },
        { "mod", 0.0f, 1.0f, { { "fx on", 1.0f }, { "mix", 0.5f }, { "regen", 0.5f } } },
        { "Gain", 0.0f, 1.0f, {} },
        { "main out", -24.0f, 6.0f, {} },
        { "bypass", 0.0f, 1.0f, {} },
    };

    std::printf ("parameter   | 44.1k/32 | 44.1k/512 | 96k/32 | 96k/512   (largest of chord and low note, up and down)\n");

    for (const auto& move : moves)
    {
        const bool bypass = juce::String (move.name) == "bypass";
        const float lowest = move.lowest, highest = move.highest;

        std::printf ("%-11s", move.name);

        for (double rate : { 44100.0, 96000.0 })
        {
            for (int blockSize : { 32, 512 })
            {
                float ratio = 0.0f;

                for (const auto* notes : { &chord, &lowNote })
                {
                    ratio = juce::jmax (ratio, ratioOfMove (bundle, move, rate, blockSize, *notes, lowest, highest, bypass));
                    ratio = juce::jmax (ratio, ratioOfMove (bundle, move, rate, blockSize, *notes, highest, lowest, bypass));
                }

                std::printf (" | %7.2f", ratio);
            }
        }

        std::printf ("\n");
        std::fflush (stdout);
    }
}

//==============================================================================
// Jumps of the settings that move the voices' band filters and the effect's feedback, by host
// automation and by the mod wheel.

enum class Mover { host, wheel };

struct Jump
{
    const char* name;                                      // the parameter's name
    int row;                                               // its row, which the wheel targets
    float lowest, highest;
    std::vector<std::pair<const char*, float>> setting;   // what the sound needs for the jump to matter
};

const std::vector<int> lowChord { 36, 43, 48 }, a3 { 57 };

/** The ratio of a move of `jump` from `from` to `to` 0.5 s into the held notes, at once or over
    `seconds` (a value at every block): the largest sample-to-sample step from the move until
    250 ms after its end, against the largest step of the steady sound in the 400 ms before it
    and in the second from 250 ms after its end. */
float ratioOfJump (const juce::File& bundle, const Jump& jump, const std::vector<std::pair<const char*, float>>& setting,
                   double rate, int blockSize, const std::vector<int>& notes, float from, float to, Mover mover,
                   double seconds = 0.0)
{
    auto plugin = load (bundle, rate, blockSize);

    if (plugin == nullptr)
        return -1.0f;

    for (const auto& [name, value] : setting)
        set (*plugin, name, value);

    set (*plugin, jump.name, from);

    if (mover == Mover::wheel)
        set (*plugin, "ModWheel", (float) jump.row);

    const int changeAt = ((int) (0.5 * rate) / blockSize) * blockSize;
    const auto ms = [rate] (double t) { return (int) (t * 0.001 * rate); };
    const int moveEnd = changeAt + (int) (seconds * rate), total = moveEnd + ms (1250);

    // The value the move has reached at a block's start.
    const auto valueAt = [&] (int position)
    {
        const float done = seconds <= 0.0 ? 1.0f : juce::jmin (1.0f, (float) (position - changeAt + blockSize) / (float) (moveEnd - changeAt));
        return from + done * (to - from);
    };

    std::vector<nemora::host::TimedEvent> events;

    for (auto note : notes)
        events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });

    if (mover == Mover::wheel)
        for (int position = changeAt; position <= moveEnd; position += blockSize)
            events.push_back ({ position, juce::MidiMessage::controllerEvent (1, 1, juce::roundToInt (127.0f * (valueAt (position) - jump.lowest)
                                                                                                         / (jump.highest - jump.lowest))) });

    const auto out = nemora::host::renderBlocks (*plugin, total, blockSize, [blockSize] (int) { return blockSize; }, events, nullptr,
                                                 [&] (int position)
    {
        if (mover == Mover::host && position >= changeAt && position <= moveEnd)
            set (*plugin, jump.name, valueAt (position));
    });

    const float near = largestStep (out, changeAt - 1, moveEnd + ms (250));
    const float steady = juce::jmax (largestStep (out, changeAt - ms (400), changeAt),
                                     largestStep (out, moveEnd + ms (250), total));
    return steady > 0.0f ? near / steady : (near > 0.0f ? 1.0e9f : 1.0f);
}

/** The worst ratio of a table and how many of its moves were above 2. */
struct Tally
{
    float worst = 0.0f;
    int above = 0, count = 0;
};

/** Prints one row per sound and direction of `jump` at filter `type` (0: none), moved at once
    or over `seconds`: its ratios by host and by wheel at each rate and block size. */
void printJumpRows (const juce::File& bundle, const Jump& jump, int type, double seconds, Tally& tally)
{
    auto setting = jump.setting;

    if (type > 0)
        setting.push_back ({ "2B Filter", 0.25f * (float) type });

    for (const auto* notes : { &lowChord, &a3 })
    {
        for (const bool up : { true, false })
        {
            const float from = up ? jump.lowest : jump.highest, to = up ? jump.highest : jump.lowest;
            std::printf ("%-10s type %d %+5.0f -> %+3.0f | %-5s |", jump.name, type, from, to, notes == &a3 ? "A3" : "chord");

            for (const auto mover : { Mover::host, Mover::wheel })
            {
                for (double rate : { 44100.0, 96000.0 })
                {
                    for (int blockSize : { 64, 512 })
                    {
                        const float ratio = ratioOfJump (bundle, jump, setting, rate, blockSize, *notes, from, to, mover, seconds);
                        tally.worst = juce::jmax (tally.worst, ratio);
                        tally.above += ratio > 2.0f ? 1 : 0;
                        ++tally.count;
                        std::printf (" %6.2f", ratio);
                    }
                }

                std::printf (mover == Mover::host ? " |" : "\n");
            }

            std::fflush (stdout);
        }
    }
}

void measureJumps (const juce::File& bundle)
{
    const std::vector<Jump> jumps {
        { "regen", param::regen, 0.0f, 1.0f, { { "fx on", 1.0f }, { "mix", 1.0f }, { "delay", 0.0f }, { "S", 1.0f } } },
        { "shift Hz", param::fffilter1, -24.0f, 24.0f, { { "Reso", 1.0f } } },
        { "env Filter", param::envfilter1, -1.0f, 1.0f, { { "Reso", 0.0f } } },
        { "Reso", param::qafilter1, 0.0f, 1.0f, {} },
    };

    const char* columns = "| notes | host 44.1k/64 44.1k/512 96k/64 96k/512 | wheel 44.1k/64 44.1k/512 96k/64 96k/512";
    std::printf ("jump                        %s\n", columns);

    for (const auto& jump : jumps)
    {
        const bool filtered = jump.row != param::regen;
        Tally tally;

        for (int type = filtered ? 1 : 0; type <= (filtered ? 4 : 0); ++type)
            printJumpRows (bundle, jump, type, 0.0, tally);

        std::printf ("%s: worst %.2f, %d of %d above 2\n", jump.name, tally.worst, tally.above, tally.count);
    }

    // The same moves as ramps over half a second, at one filter type each (2 for "Reso", else 3).
    std::printf ("ramp over 0.5 s             %s\n", columns);

    for (const auto& jump : jumps)
    {
        Tally tally;
        printJumpRows (bundle, jump, jump.row == param::regen ? 0 : (jump.row == param::qafilter1 ? 2 : 3), 0.5, tally);
        std::printf ("%s ramps: worst %.2f, %d of %d above 2\n", jump.name, tally.worst, tally.above, tally.count);
    }
}

void measureHighPass (const juce::File& bundle)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        for (int blockSize : { 32, 512 })
        {
            // A fast rise from the bottom to 460 Hz and to the top, 0.4 s into the chord.
            for (float top : { 460.0f, 2500.0f })
            {
                auto plugin = load (bundle, rate, blockSize);
                set (*plugin, "hp filter", 20.0f);
                const int changeAt = ((int) (0.4 * rate) / blockSize) * blockSize;
                const auto out = render (*plugin, 1.0, blockSize, chord, [&] (int position)
                {
                    if (position == changeAt)
                        set (*plugin, "hp filter", top);
                });

                const int ms = (int) (0.001 * rate);
                std::printf ("hp rise 20 -> %4.0f Hz, %5.1f kHz, block %3d: peak %.3f in 100 ms after, level before %.3f, after %.3f\n",
                             top, rate / 1000.0, blockSize, peak (out, changeAt, 100 * ms),
                             peak (out, changeAt - 100 * ms, 100 * ms), peak (out, changeAt + 300 * ms, 200 * ms));
            }

            // The first note after loading a state with "hp filter" high.
            for (float hp : { 700.0f, 2500.0f })
            {
                auto source = load (bundle, rate, blockSize);
                set (*source, "hp filter", hp);
                juce::MemoryBlock state;
                source->getStateInformation (state);

                auto plugin = load (bundle, rate, blockSize);
                plugin->setStateInformation (state.getData(), (int) state.getSize());
                const auto out = render (*plugin, 1.0, blockSize, lowNote, [] (int) {});
                const int ms = (int) (0.001 * rate);
                std::printf ("first note after a load at hp %4.0f Hz, %5.1f kHz, block %3d: peak %.3f in its first 60 ms, level later %.3f\n",
                             hp, rate / 1000.0, blockSize, peak (out, 0, 60 * ms), peak (out, 300 * ms, 200 * ms));
            }
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto argument = nemora::host::bundleArgument (argc, argv, "NemoraClickMeter <Nemora.vst3> [moves|hp|jumps]");

    if (! argument.has_value())
        return 2;

    const auto& bundle = *argument;
    const juce::String part = argc > 2 ? argv[2] : "";

    if (part.isEmpty() || part == "hp")
        measureHighPass (bundle);

    if (part.isEmpty() || part == "moves")
        measureMoves (bundle);

    if (part.isEmpty() || part == "jumps")
        measureJumps (bundle);

    return 0;
}
