/*
 * Maps a tempo-division index, a float that may carry a fraction, to one row of a ten-entry table
 * of note lengths, each a fraction of a whole note with its label. Both public functions share one
 * row lookup, and an index outside the table, NaN included, gives 1.0 and a blank label.
 */
#include "engine/parameters/ParameterTable.h"

namespace
{
struct TempoDivision
{
    const char* label;
    double fraction;
};

constexpr TempoDivision tempoDivisions[] = {
    { "1/32",  1.0 / 32.0 },
    { "1/16T", 1.0 / 24.0 },
    { "1/32D", 3.0 / 64.0 },
    { "1/16",  1.0 / 16.0 },
    { "1/8T",  1.0 / 12.0 },
    { "1/16D", 3.0 / 32.0 },
    { "1/8",   1.0 / 8.0 },
    { "1/4T",  1.0 / 6.0 },
    { "1/8D",  3.0 / 16.0 },
    { "1/4",   1.0 / 4.0 },
};

constexpr int numTempoDivisions = (int) std::size (tempoDivisions);

/** The row of `index` with its fraction dropped toward zero, or -1 outside the table. */
int tempoDivisionRow (float index) noexcept
{
    if (! (index > -1.0f && index < (float) numTempoDivisions)) // also rejects NaN
        return -1;

    // The cast drops the fraction toward zero, so -0.5 also reads row 0, 2.7 reads row 2 ("1/32D",
    // 3/64) and 9.99 reads row 9 ("1/4").
    return (int) index;
}
} // namespace

double tempoDivisionFraction (float index) noexcept
{
    const auto row = tempoDivisionRow (index);
    return row < 0 ? 1.0 : tempoDivisions[row].fraction;
}

double tempoDivisionFromIndex (float index, juce::String& label)
{
    const auto row = tempoDivisionRow (index);
    label = row < 0 ? juce::String (" ") : juce::String (tempoDivisions[row].label);
    return row < 0 ? 1.0 : tempoDivisions[row].fraction;
}
