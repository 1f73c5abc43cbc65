// Renders fixed cases offline through processBlock and prints the real-time factor of each:
// how many seconds of audio one core renders per second, with the group path (steady voices
// stepped side by side in lanes) off and on. Run it from a Release build, pinned to one core:
//     taskset -c 2 build/bench/NemoraRenderBench [filter] [--forms=off,auto,sse2,avx2]
#include "plugin/RarorAvezaAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
// One benchmark case. setUp runs once, after prepareToPlay; midiAt runs before each timed block on
// an emptied buffer; voices multiplies the real-time factor into the "voices per core" column, and
// 0 prints "-" there instead. The idle case keeps the default of 1, so its column equals its
// factor.
struct RenderCase
{
    const char* name;
    double sampleRate;
    int blockSize;
    double seconds;
    std::function<void (RarorAvezaAudioProcessor&)> setUp;       // parameters
    std::function<void (juce::MidiBuffer&, int block)> midiAt;   // events of block n
    int voices = 1;                                              // for "voices per core"; 0: none
};

// Takes a plain value and maps it through the parameter's own range to 0..1, then sets it the way
// host automation would. So 25.0f for numvoices means 25 voices, not a normalised value.
void setParameter (RarorAvezaAudioProcessor& processor, int index, float value)
{
    auto& parameter = processor.getParameterObject (index);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// Emits the note-ons only at sample 0 of block 0 and never sends note-offs, so every note stays
// held for the whole case. The list is captured by value, so the lambda outlives the caller's
// vector.
std::function<void (juce::MidiBuffer&, int)> holdNotes (std::vector<int> notes, int velocity = 100)
{
    return [notes, velocity] (juce::MidiBuffer& midi, int block)
    {
        if (block == 0)
            for (auto note : notes)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
    };
}

// A fresh processor is built for each case and each form, so no voices or effect tails carry over
// between runs. The result is seconds of audio rendered per second of wall time.
double runCase (const RenderCase& c, VoiceLaneMode mode)
{
    RarorAvezaAudioProcessor processor;
    processor.setVoiceLaneMode (mode);
    processor.setRateAndBufferSizeDetails (c.sampleRate, c.blockSize);
    processor.prepareToPlay (c.sampleRate, c.blockSize);

    if (c.setUp)
        c.setUp (processor);

    juce::AudioBuffer<float> buffer (2, c.blockSize);
    juce::MidiBuffer midi;
    // Reserves room up front so that adding events inside the timed loop need not grow the buffer.
    midi.ensureSize (4096);

    // Rounded up to whole blocks. For example, 20 s at 44100 Hz in 512-sample blocks gives
    // ceil(1722.66) = 1723 blocks.
    const auto blocks = (int) std::ceil (c.seconds * c.sampleRate / c.blockSize);

    // One block outside the timing: it builds the voice pool for "Voices".
    processor.processBlock (buffer, midi);

    const auto start = std::chrono::steady_clock::now();

    for (int block = 0; block < blocks; ++block)
    {
        // Cleared every block so the block-0 note-ons are not sent again, and so nothing
        // processBlock left in the buffer is fed back in.
        midi.clear();

        if (c.midiAt)
            c.midiAt (midi, block);

        processor.processBlock (buffer, midi);
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Uses the rounded block count, not c.seconds. In the example above that is 1723 × 512 / 44100
    // ≈ 20.004 s; if the loop took 0.5 s, the factor is about 40.
    const double audioSeconds = blocks * (double) c.blockSize / c.sampleRate;
    return audioSeconds / elapsed.count();
}

std::vector<RenderCase> makeCases()
{
    std::vector<RenderCase> cases;

    cases.push_back ({ "idle, default 64-voice pool", 44100.0, 512, 60.0, nullptr, nullptr });
    cases.push_back ({ "16-note chord, default sound, 512", 44100.0, 512, 20.0, nullptr,
                       holdNotes ({ 40, 43, 46, 49, 52, 55, 58, 61, 64, 67, 70, 73, 76, 79, 82, 85 }), 16 });
    std::vector<int> chord25;

    // Gives notes 36, 38, …, 84: 25 notes, two semitones apart.
    for (int i = 0; i < 25; ++i)
        chord25.push_back (36 + 2 * i);

    cases.push_back ({ "25-note chord, default sound, 25 voices, 512", 44100.0, 512, 10.0,
                       [] (auto& p) { setParameter (p, param::numvoices, 25.0f); }, holdNotes (chord25), 25 });
    cases.push_back ({ "one voice, default sound (oversampled)", 44100.0, 512, 20.0,
                       [] (auto& p) { setParameter (p, param::oversmpld, 1.0f); }, holdNotes ({ 60 }), 1 });

    // The space effect on an idle synthesiser: what the effect itself costs. At its defaults
    // "mix" is 0, which passes the signal through; the second case makes it work.
    cases.push_back ({ "space effect on, default settings (mix 0)", 44100.0, 512, 60.0,
                       [] (auto& p) { setParameter (p, param::fxon, 1.0f); }, nullptr, 0 });
    cases.push_back ({ "space effect on, mix 0.5, other settings default", 44100.0, 512, 30.0,
                       [] (auto& p)
                       {
                           setParameter (p, param::fxon, 1.0f);
                           setParameter (p, param::mix, 0.5f);
                       },
                       nullptr, 0 });
    cases.push_back ({ "space effect on, mix 0.5, regen/shim/mod 0.7, synced", 44100.0, 512, 30.0,
                       [] (auto& p)
                       {
                           for (auto [index, value] : { std::pair { param::fxon, 1.0f }, { param::mix, 0.5f }, { param::regen, 0.7f },
                                                        { param::shimmer, 0.7f }, { param::mod, 0.7f }, { param::fxsync, 1.0f },
                                                        { param::delay, 0.5f } })
                               setParameter (p, index, value);
                       },
                       nullptr, 0 });

    // Voice churn: a note-off and a note-on every 1/32 / 12 (about 11 ms at 120 BPM).
    cases.push_back ({ "arpeggiator 1/32 x12 over 25 held notes", 44100.0, 512, 20.0,
                       [] (auto& p)
                       {
                           setParameter (p, param::arpon, 1.0f);
                           setParameter (p, param::arprate, 0.0f);
                           setParameter (p, param::arpmult, 12.0f);
                       },
                       holdNotes ({ 36, 38, 40, 41, 43, 45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77 }),
                       1 });

    // Heavy: 25 voices with every modulation up, both band filters at full resonance, saturator.
    const auto heavy = [] (RarorAvezaAudioProcessor& p)
    {
        setParameter (p, param::numvoices, 25.0f);
        setParameter (p, param::oversmpld, 1.0f);
        setParameter (p, param::lfowave, 0.25f);
        setParameter (p, param::bpfilter1, 1.0f);
        setParameter (p, param::qafilter1, 1.0f);
        setParameter (p, param::crap, 1.0f);

        // 1.0f is a plain value passed through each parameter's range, so it is the top of the
        // range only where that range ends at 1.
        for (const int full : { param::lforate, param::lfoend, param::lfoquantize, param::lfomix, param::lfovolume, param::lfoshift })
            setParameter (p, full, 1.0f);
    };

    std::vector<int> heavyNotes;

    for (int i = 0; i < 25; ++i)
        heavyNotes.push_back (36 + 2 * i);

    // The same heavy case is run at 32-sample and 512-sample blocks; the gap between them shows
    // the per-block overhead.
    cases.push_back ({ "heavy: 25 voices, all modulation, filters, sat, 32", 44100.0, 32, 10.0, heavy, holdNotes (heavyNotes), 25 });
    cases.push_back ({ "heavy: 25 voices, all modulation, filters, sat, 512", 44100.0, 512, 10.0, heavy, holdNotes (heavyNotes), 25 });

    return cases;
}

struct Form
{
    const char* name;
    VoiceLaneMode mode;
};

// Splits the list on commas, trims each token and matches it exactly against the four names.
// Unknown tokens are dropped, duplicates run twice, and the order of the list is kept. If nothing
// matches, every case is skipped without output.
std::vector<Form> formsFrom (const juce::String& list)
{
    const Form all[] = { { "off", VoiceLaneMode::off }, { "auto", VoiceLaneMode::automatic },
                         { "sse2", VoiceLaneMode::sse2 }, { "avx2", VoiceLaneMode::avx2 } };
    std::vector<Form> forms;

    for (const auto& token : juce::StringArray::fromTokens (list, ",", ""))
        for (const auto& f : all)
            if (token.trim() == f.name)
                forms.push_back (f);

    return forms;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::String filter;
    auto forms = formsFrom ("off,auto");

    // Any argument not starting with "--forms=" becomes the filter, so the last such argument
    // wins.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg.startsWith ("--forms="))
            forms = formsFrom (arg.fromFirstOccurrenceOf ("=", false, false));
        else
            filter = arg;
    }

    std::printf ("group path: \"auto\" is %s here\n", VoiceLaneRenderer::processorHasAvx2() ? "AVX2, 4 lanes" : "SSE2, 2 lanes");
    std::printf ("%-56s %-5s %11s %10s %15s\n", "case", "group", "realtime x", "vs off", "voices per core");

    for (const auto& c : makeCases())
    {
        if (filter.isNotEmpty() && ! juce::String (c.name).containsIgnoreCase (filter))
            continue;

        // Reset for each case. A ratio appears only for forms run after "off" in the list; forms
        // listed before it show "-".
        double offFactor = 0.0;

        for (const auto& form : forms)
        {
            const double factor = runCase (c, form.mode);

            if (form.mode == VoiceLaneMode::off)
                offFactor = factor;

            char ratio[32] = "-";

            if (offFactor > 0.0 && form.mode != VoiceLaneMode::off)
                std::snprintf (ratio, sizeof (ratio), "%.2fx", factor / offFactor);

            // For example, a factor of 40.0 on the 16-note case prints 640.0 voices per core.
            if (c.voices > 0)
                std::printf ("%-56s %-5s %11.1f %10s %15.1f\n", c.name, form.name, factor, ratio, factor * c.voices);
            else
                std::printf ("%-56s %-5s %11.1f %10s %15s\n", c.name, form.name, factor, ratio, "-");

            std::fflush (stdout);
        }
    }

    return 0;
}
