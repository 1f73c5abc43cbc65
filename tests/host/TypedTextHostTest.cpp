#include "LoadedPlugin.h"

#include "common/CaseName.h"
#include "engine/parameters/ParameterRange.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace nemora::host;

// Texts typed into the built VST3 through the host interface: every text a parameter shows reads
// back to a value that shows it, a bare number is read in the unit shown, and a text that names
// no value leaves the value as it was.
namespace
{
struct Mode
{
    const char* name;
    float pitchTrack; // "PitchTrack": the texts of "Pitch"
    float fxSync;     // "fx sync": the texts of "delay"
};

std::ostream& operator<< (std::ostream& out, const Mode& m) { return out << m.name; }

class HostTexts : public ::testing::TestWithParam<Mode> {};

TEST_P (HostTexts, EveryTextReadsBackToItself)
{
    const auto& mode = GetParam();
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, param::md1, mode.pitchTrack);
    setParameter (*plugin, param::fxsync, mode.fxSync);
    const auto parameters = automatableParameters (*plugin);
    ASSERT_EQ (parameters.size(), numParameters);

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

        for (auto* text : { "", "abc", "nan", "inf", "-inf", "1e999", "5 parsecs" })
        {
            const auto read = parameter.getValueForText (text);
            ASSERT_TRUE (std::isfinite (read) && read >= 0.0f && read <= 1.0f) << parameterTable[index].id << " \"" << text << "\"";
            EXPECT_NEAR (read, present, 1.0e-6f) << parameterTable[index].id << " \"" << text << "\"";
            parameter.setValueNotifyingHost (read);
            EXPECT_EQ (parameter.getCurrentValueAsText(), shown) << parameterTable[index].id << " \"" << text << "\"";
        }
    }
}
} // namespace
