#include "LoadedPlugin.h"
#include "SweepMeasure.h"

#include "common/CaseName.h"
#include "common/SignalMeasures.h"
#include "engine/parameters/ParameterRange.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

using namespace nemora::host;

// Texts typed into the built VST3 through the host interface: every text a parameter shows reads
// back to a value that shows it, a bare number is read in the unit shown and clamped to the
// range whatever its size, and a text that names no value leaves the value as it was; the
// wrapper's "Bypass" reads the same way; "Time" shows the sweep the voice plays.
namespace
{
struct Mode
{
    const char* name;
    float pitchTrack; // "PitchTrack": the texts of "Pitch"
    float fxSync;     // "fx sync": the texts of "delay"
};

std::ostream& operator<< (std::ostream& out, const Mode& m) { return out << m.name; }

/** The plug-in with "PitchTrack" and "fx sync" set to the mode's values. */
class HostTexts : public ::testing::TestWithParam<Mode>
{
protected:
    void SetUp() override
    {
        plugin = loadPlugin (44100.0, 512);
        ASSERT_NE (plugin, nullptr);
        setParameter (*plugin, param::md1, GetParam().pitchTrack);
        setParameter (*plugin, param::fxsync, GetParam().fxSync);
        parameters = automatableParameters (*plugin);
        ASSERT_EQ (parameters.size(), numParameters);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::Array<juce::AudioProcessorParameter*> parameters;
};

TEST_P (HostTexts, EveryTextReadsBackToItself)
{
    for (int index = 0; index < numParameters; ++index)
        for (int k = 0; k <= 200; ++k)
        {
            auto& parameter = *parameters[index];
            const auto shown = parameter.getText ((float) k / 200.0f, 1024);
            const auto readBack = parameter.getText (parameter.getValueForText (shown), 1024);

            if (readBack != shown)
                ADD_FAILURE() << parameterTable[index].id << " at " << k / 200.0 << ": \"" << shown << "\" reads back as \"" << readBack << "\"";
        }
}

INSTANTIATE_TEST_SUITE_P (Modes, HostTexts, ::testing::Values (
    Mode { "SemitonesFree", 1.0f, 0.0f },
    Mode { "HertzSynced", 0.0f, 1.0f },
    Mode { "Ratios", 2.0f, 0.0f }),
    nemora::test::CaseName {});

TEST (HostTexts, ANumberIsReadInTheUnitShown)
{
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto parameters = automatableParameters (*plugin);
    ASSERT_EQ (parameters.size(), numParameters);

    const auto typedInto = [&] (int index, const char* text)
    {
        setParameterText (*parameters[index], text);
        return parameters[index]->getCurrentValueAsText();
    };

    EXPECT_EQ (typedInto (param::sustain1, "50 lvl"), "50 lvl");
    EXPECT_EQ (typedInto (param::sustain1, "20"), "20 lvl");
    EXPECT_EQ (typedInto (param::attack1, "179 ms"), "179 ms");
    EXPECT_EQ (typedInto (param::attack1, "1,5 s"), "1.5 s");
    EXPECT_EQ (typedInto (param::attack1, "0.8"), "800 ms"); // seconds, which it showed; below 1 s in ms
    EXPECT_EQ (typedInto (param::qt1, "0.00 ST"), "0.00 ST");
    EXPECT_EQ (typedInto (param::qt1, "-3"), "-3.00 ST");
    EXPECT_EQ (typedInto (param::lforate, "2.5 Hz"), "2.50 Hz");
    EXPECT_EQ (typedInto (param::volume1, "-12"), "-12.0 dB");
    EXPECT_EQ (typedInto (param::arprate, "1/16T"), "1/16T");
    EXPECT_EQ (typedInto (param::arprate, "16"), "1/16");  // a note value, not the index
    EXPECT_EQ (typedInto (param::arprate, "8T"), "1/8T");
    EXPECT_EQ (typedInto (param::arprate, "3"), "1/8T");   // no note value of a division: kept
}

TEST (HostTexts, ATextThatNamesNoValueLeavesTheValue)
{
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto parameters = automatableParameters (*plugin);
    ASSERT_EQ (parameters.size(), numParameters);

    for (int index = 0; index < numParameters; ++index)
    {
        auto& parameter = *parameters[index];
        setParameter (*plugin, index, parameterRange (index).convertFrom0to1 (0.3f)); // a step of a stepped one
        const auto present = parameter.getValue();
        const auto shown = parameter.getCurrentValueAsText();

        for (auto* text : { "", "abc", "nan", "inf", "-inf", "5 parsecs" })
        {
            const auto read = parameter.getValueForText (text);
            ASSERT_TRUE (std::isfinite (read) && read >= 0.0f && read <= 1.0f) << parameterTable[index].id << " \"" << text << "\"";
            EXPECT_NEAR (read, present, 1.0e-6f) << parameterTable[index].id << " \"" << text << "\"";
            parameter.setValueNotifyingHost (read);
            EXPECT_EQ (parameter.getCurrentValueAsText(), shown) << parameterTable[index].id << " \"" << text << "\"";
        }
    }
}

// A number of any size sets every parameter to the end of its range on its side, in each mode
// of the texts that follow a mode; only the divisions ("Rate arp", and "delay" while synced)
// take no number but a note value, so they keep their value.
TEST_P (HostTexts, ANumberOfAnySizeClampsToTheEnd)
{
    // The host's field holds 127 characters: a longer paste reaches the plug-in cut to them.
    const auto manyDigits = juce::String::repeatedString ("9", 127);
    const juce::String huge[] = { "1e17", "1e38", "1e39", "1e308", "1e309", "1e999", manyDigits, "7" + manyDigits + " ST" };

    for (int index = 0; index < numParameters; ++index)
    {
        auto& parameter = *parameters[index];
        const auto present = parameter.getValue();
        const auto refused = index == param::arprate || (index == param::delay && GetParam().fxSync > 0.0f);

        for (const auto& number : huge)
            for (const auto sign : { 1, -1 })
            {
                const auto typed = sign > 0 ? number : "-" + number;

                if (typed.endsWith ("ST") && index != param::ps1 && index != param::pe1)
                    continue; // a unit of another parameter

                // The host's normalised ends may lie a float step inside 0 and 1.
                const auto expected = refused ? present : (sign > 0 ? 1.0f : 0.0f);
                EXPECT_NEAR (parameter.getValueForText (typed), expected, 1.0e-6f) << parameterTable[index].id << " \"" << typed.substring (0, 24) << "\"";
            }
    }
}

// The wrapper's "Bypass" switch reads what it shows and numbers, clamped (0 off, 1 on); any
// other text leaves it as it is, on or off. Hosts see the switch they saw: the VST3 bypass,
// ID 'byps', its name, default and texts, and the output fades out while it is on.
struct BypassCase
{
    const char* typed;
    std::optional<bool> on; // none: the state stays
};

void PrintTo (const BypassCase& c, std::ostream* os) { *os << "\"" << c.typed << "\""; }

class HostBypassText : public ::testing::TestWithParam<BypassCase> {};

TEST_P (HostBypassText, ReadsWhatItShowsAndNumbersAndKeepsItsStateForTheRest)
{
    const auto& c = GetParam();
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    for (const auto present : { false, true })
    {
        bypass->setValueNotifyingHost (present ? 1.0f : 0.0f);
        const auto expected = c.on.value_or (present) ? 1.0f : 0.0f;
        EXPECT_EQ (bypass->getValueForText (juce::CharPointer_UTF8 (c.typed)), expected) << (present ? "from on" : "from off");
    }
}

INSTANTIATE_TEST_SUITE_P (Texts, HostBypassText, ::testing::Values (
    BypassCase { "On", true },
    BypassCase { " off ", false },
    BypassCase { "ON", true },
    BypassCase { "yes", true },
    BypassCase { "False", false },
    BypassCase { "0", false },
    BypassCase { "1", true },
    BypassCase { "0,7", true },
    BypassCase { "0.2", false },
    BypassCase { "-1e6", false },
    BypassCase { "1e309", true },
    BypassCase { "-1e309", false },
    BypassCase { "", std::nullopt },
    BypassCase { " ", std::nullopt },
    BypassCase { "abc", std::nullopt },
    BypassCase { "nan", std::nullopt },
    BypassCase { "inf", std::nullopt },
    BypassCase { "type 2", std::nullopt },
    BypassCase { "1 dB", std::nullopt },
    BypassCase { "onward", std::nullopt }));

TEST (HostBypass, IsTheSwitchHostsKnew)
{
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (plugin->getBypassParameter());
    ASSERT_NE (bypass, nullptr);

    EXPECT_EQ (bypass->getParameterID(), juce::String (0x62797073u)); // 'byps'
    EXPECT_EQ (bypass->getName (128), "Bypass");
    EXPECT_EQ (bypass->getDefaultValue(), 0.0f);
    EXPECT_EQ (bypass->getValue(), 0.0f);
    EXPECT_EQ (bypass->getNumSteps(), 2);
    EXPECT_EQ (bypass->getText (0.0f, 128), "Off");
    EXPECT_EQ (bypass->getText (1.0f, 128), "On");
    EXPECT_TRUE (plugin->getParameters().contains (bypass));

    // A held note, then the switch on: silence within 10 ms.
    const std::vector<TimedEvent> note { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } };
    const auto playing = render (*plugin, 8192, 512, note);
    ASSERT_GT (nemora::test::peak (playing, 4096, 4096), 0.01f);
    setParameterText (*bypass, "On");
    const auto bypassed = render (*plugin, 8192, 512, {});
    EXPECT_EQ (nemora::test::peak (bypassed, 441, 8192 - 441), 0.0f);
}

// "Time" tells how long the sweep plays: "Start" -36 ST to "End" 0 ST on A4, the time typed
// into the host's field, the note rendered through the VST3, and the sweep's length measured on
// the audio. The text drops the fraction of a millisecond, so the length lies in [text, text + 1)
// ms; a time below the shortest sweep (512 samples: 64 ms at 8 kHz, 11.6 ms at 44.1 kHz, 5.3 ms
// at 96 kHz) gives the shortest.
struct SweepCase
{
    const char* name;
    double rate;
    const char* typed;
    const char* shown; // the text after typing
};

std::ostream& operator<< (std::ostream& out, const SweepCase& c) { return out << c.name; }

class SweepTime : public ::testing::TestWithParam<SweepCase> {};

TEST_P (SweepTime, TextTellsTheLengthOfTheSweepPlayed)
{
    const auto& c = GetParam();
    constexpr double seconds = 0.6;

    auto swept = loadPlugin (c.rate, 512), held = loadPlugin (c.rate, 512);
    ASSERT_TRUE (swept != nullptr && held != nullptr);
    setCarrierSweep (*swept, (float) -sweepSemitones);
    setCarrierSweep (*held, 0.0f);

    auto& time = *automatableParameters (*swept)[param::pt1];
    setParameterText (time, c.typed);
    ASSERT_EQ (time.getCurrentValueAsText(), juce::String (c.shown)) << "\"" << c.typed << "\"";

    const auto shownMs = juce::String (c.shown).getDoubleValue();
    const auto measuredMs = measuredSweepSamples (renderSweepNote (*swept, c.rate, seconds), renderSweepNote (*held, c.rate, seconds))
                            / c.rate * 1000.0;

    // Two samples: the voice steps its sweep once a sample, from its first sample on, so the
    // periods it plays are counted a sample at a time.
    const auto tolerance = 2.0 / c.rate * 1000.0;
    EXPECT_GE (measuredMs, shownMs - tolerance) << "shows \"" << c.shown << "\"";
    EXPECT_LT (measuredMs, shownMs + 1.0 + tolerance) << "shows \"" << c.shown << "\"";
}

INSTANTIATE_TEST_SUITE_P (Rates, SweepTime, ::testing::Values (
    SweepCase { "Shortest8k", 8000.0, "1", "64 ms" },
    SweepCase { "BelowTheShortest8k", 8000.0, "20 ms", "64 ms" },
    SweepCase { "Typed8k", 8000.0, "80 ms", "80 ms" },
    SweepCase { "Long8k", 8000.0, "250", "250 ms" },
    SweepCase { "Shortest44k", 44100.0, "1", "11 ms" },
    SweepCase { "Typed44k", 44100.0, "20 ms", "20 ms" },
    SweepCase { "Middle44k", 44100.0, "53", "53 ms" },
    SweepCase { "Long44k", 44100.0, "250 ms", "250 ms" },
    SweepCase { "Shortest96k", 96000.0, "1", "5 ms" },
    SweepCase { "Typed96k", 96000.0, "20 ms", "20 ms" },
    SweepCase { "Long96k", 96000.0, "250", "250 ms" }),
    nemora::test::CaseName {});
} // namespace
