#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

// A host offers each parameter's own text for typing: what it shows must read back as the value
// that showed it, names and divisions included.
namespace
{
struct TypedCase
{
    int index;
    const char* typed;
    float expected; // the value whose text was typed
};

void PrintTo (const TypedCase& c, std::ostream* os) { *os << parameterTable[c.index].id << " \"" << c.typed << "\""; }

class TypedText : public ::testing::TestWithParam<TypedCase> {};

TEST_P (TypedText, GivesTheValueThatShowsIt)
{
    const auto& c = GetParam();
    nemora::test::ProcessorHarness harness;
    auto& parameter = harness.processor().getParameterObject (c.index);

    EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getValueForText (c.typed)), c.expected);
}

// Divisions and shapes by their place in the lists, texts as the panel and hosts show them;
// a plain number still reads as a number.
INSTANTIATE_TEST_SUITE_P (Texts, TypedText, ::testing::Values (
    TypedCase { param::arprate, "1/4", 9.0f },
    TypedCase { param::arprate, "1/16T", 1.0f },
    TypedCase { param::arprate, "1/32", 0.0f },
    TypedCase { param::lfowave, "random", 1.0f },
    TypedCase { param::lfowave, "sinus", 0.25f },
    TypedCase { param::bpfilter1, "type 4", 1.0f },
    TypedCase { param::bpfilter1, " off ", 0.0f },
    TypedCase { param::arprate, "3", 3.0f },
    TypedCase { param::attack1, "0.5", 0.5f }));

// Every step of every parameter with a stepped text: what it shows reads back to what it shows.
TEST (TypedText, EveryShownTextReadsBackToItself)
{
    nemora::test::ProcessorHarness harness;
    auto& processor = harness.processor();

    for (int index = 0; index < numParameters; ++index)
    {
        auto& parameter = processor.getParameterObject (index);
        const auto& range = parameter.getNormalisableRange();
        const int steps = range.interval > 0.0f ? juce::roundToInt ((range.end - range.start) / range.interval) : 0;

        for (int step = 0; steps > 0 && steps <= 4096 && step <= steps; ++step)
        {
            const auto value = range.start + (float) step * range.interval;
            const auto shown = parameter.getText (parameter.convertTo0to1 (value), 1024);
            const auto readBack = parameter.getText (parameter.getValueForText (shown), 1024);
            EXPECT_EQ (readBack, shown) << parameterTable[index].id << " at " << value;
        }
    }
}
} // namespace
