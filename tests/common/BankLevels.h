#pragma once

#include "common/ProcessorHarness.h"

namespace nemora::test
{
/** How loud a preset plays, as the factory bank is levelled: the loudest 400 ms (RMS of one
    channel, in steps of 10 ms) of a C4 held at velocity 100, in dB. `freshlyLoaded` holds the
    preset and has rendered nothing yet. */
double presetLoudnessDb (ProcessorHarness& freshlyLoaded);

/** The peak of a six-note chord (C3 E3 G3 C4 E4 G4) held at velocity 127, its release and the
    effect's tail included. At 1 it reaches the output's hard clip. */
float chordPeak (ProcessorHarness& freshlyLoaded);

/** Loudness differences the bank allows around its median, in dB. */
inline constexpr double bankLoudnessSpreadDb = 3.0;

/** The median of `values` (the mean of the middle two for an even count); 0 when empty. */
double median (std::vector<double> values);
} // namespace nemora::test
