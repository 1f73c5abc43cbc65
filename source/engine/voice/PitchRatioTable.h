#pragma once

/** The twelve frequency ratios of pitch-tracking mode 2, with their labels. */
struct PitchRatio
{
    double ratio;
    const char* label;
};

inline constexpr PitchRatio pitchRatioTable[12] = {
    { 1.0 / 6.0, "1/6" }, { 1.0 / 5.0, "1/5" }, { 1.0 / 4.0, "1/4" }, { 1.0 / 3.0, "1/3" },
    { 1.0 / 2.0, "1/2" }, { 1.0, "1" },         { 2.0, "2" },         { 3.0, "3" },
    { 4.0, "4" },         { 5.0, "5" },         { 6.0, "6" },         { 7.0, "7" },
};
