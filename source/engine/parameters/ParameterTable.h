/*
 * Declares the synthesizer's 57 parameters once, as a row-list macro that is expanded twice. One
 * expansion builds the param::Index enum, whose enumerator order gives each parameter's index. The
 * other builds the compile-time parameterTable of StructParameter rows, each holding group, id,
 * display name, range, default and step. Because both come from the same rows they cannot fall out
 * of order, and a static_assert ties their shared count to 57. The tempo-division lookups defined
 * beside the table are declared here as well.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** One row of the parameter table. */
struct StructParameter
{
    // Fixed char arrays filled from string literals: each literal plus its terminator must fit, so
    // an id longer than 15 characters or a name longer than 127 makes the constexpr table fail to
    // compile.
    char group[16];
    char id[16];
    char name[128];
    // Range ends and default are in the parameter's own units, not normalised: keyxtrack runs from
    // 48 to 96 with default 96.
    double min;
    double max;
    double def;
    // Step between legal values: arpmode, 0 to 5 with step 1, has six values; rows with 0 give no
    // step.
    double interval;
    // Every row gets -1 and 0 here through the row macro below.
    int32_t spare1;
    int32_t spare2;
};

/* The 57 sound parameters in parameter-index order: id, display name, min, max, default,
   interval. This list is the single source of the table and of the index names below;
   stored states and presets name parameters by these IDs, so the rows never change. */
#define NEMORA_PARAMETER_ROWS(ROW)                                   \
    ROW (ps1,            "Start",         0,      1,     0.5,   0)     \
    ROW (pe1,            "End",           0,      1,     0.5,   0)     \
    ROW (pt1,            "Time",          0,      1,     0,     0)     \
    ROW (hr1,            "Width",         0,      1,     0.304, 0)     \
    ROW (qt1,            "Pitch",         0,      1,     0.5,   0)     \
    ROW (md1,            "PitchTrack",    0,      2,     1,     1)     \
    ROW (pl1,            "Mod Mix",       0,      1,     0,     0)     \
    ROW (ss1,            "Noise",         0,      1,     0,     1)     \
    ROW (sv1,            "Noise Vol",     0.001,  0.8,   0,     0)     \
    ROW (attack1,        "A",             0.001,  2,     0.01,  0)     \
    ROW (decay1,         "D",             0.001,  4,     0.5,   0)     \
    ROW (sustain1,       "S",             0,      1,     0.5,   0)     \
    ROW (release1,       "R",             0.01,   8,     0.1,   0)     \
    ROW (velocity1,      "Velo",          0,      1,     0,     0.1)   \
    ROW (squaredenv,     "Fast Env",      0,      1,     0,     1)     \
    ROW (env2harmonics,  "Env Har",       -1,     1,     0,     0.1)   \
    ROW (velo2harmonics, "Velo Har",      0,      1,     0,     1)     \
    ROW (keyxtrack,      "KeyNum",        48,     96,    96,    1)     \
    ROW (gainatkey,      "Gain@Key",      0.01,   1,     1,     0.01)  \
    ROW (volume1,        "Gain",          0,      1,     1,     0.001) \
    ROW (bpfilter1,      "2B Filter",     0,      1,     0,     0.25)  \
    ROW (envfilter1,     "env Filter",    -1,     1,     1,     0.1)   \
    ROW (qafilter1,      "Reso",          0,      1,     0.5,   0)     \
    ROW (fffilter1,      "shift Hz",      -24,    24,    0,     1)     \
    ROW (crap,           "Sat",           0,      1,     0,     1)     \
    ROW (arprate,        "Rate arp",      0,      9,     6,     1)     \
    ROW (arpmode,        "Mode",          0,      5,     0,     1)     \
    ROW (arpVelo,        "Velo Pattern",  0,      4,     0,     1)     \
    ROW (arpmult,        "Rate xN ",      1,      12,    1,     1)     \
    ROW (arpshift,       "Flam or Swing", -50,    50,    0,     1)     \
    ROW (arpjump,        "ST jump",       -12,    12,    0,     1)     \
    ROW (arpon,          "Arp/Retrig On", 0,      1,     0,     1)     \
    ROW (lfowave,        "LFO",           0,      1,     0,     0.25)  \
    ROW (lforate,        "Rate",          0,      1,     0,     0)     \
    ROW (lfoend,         "pitch depth",   0,      1,     0,     0)     \
    ROW (lfoquantize,    "depth 2",       0,      1,     0,     0)     \
    ROW (lfo2quantize,   "send 2 Width",  0,      1,     0,     1)     \
    ROW (lfomix,         "mix depth",     0,      1,     0,     0)     \
    ROW (lfovolume,      "gain depth",    0,      1,     0,     0)     \
    ROW (lfoshift,       "shift depth",   0,      1,     0,     0)     \
    ROW (delay,          "delay",         0,      1,     0,     0)     \
    ROW (regen,          "regen",         0,      1,     0,     0)     \
    ROW (mod,            "mod",           0,      1,     0,     0)     \
    ROW (shimmer,        "shim",          0,      1,     0,     0)     \
    ROW (mix,            "mix",           0,      1,     0,     0)     \
    ROW (fxon,           "fx on",         0,      1,     0,     1)     \
    ROW (fxsync,         "fx sync",       0,      1,     0,     1)     \
    ROW (oversmpld,      "oversampled",   0,      1,     1,     1)     \
    ROW (oscfix,         "Beating",       -0.005, 0.005, 0,     0)     \
    ROW (nfhertz,        "notch filter",  109,    8000,  109,   1)     \
    ROW (nfon,           "NF On",         0,      1,     0,     1)     \
    ROW (hphertz,        "hp filter",     20,     2500,  40,    1)     \
    ROW (volume2,        "main out",      -24,    6,     0,     2)     \
    ROW (pbrange,        "Pitchbend",     1,      12,    5,     1)     \
    ROW (mwtarget,       "ModWheel",      0,      44,    0,     1)     \
    ROW (numvoices,      "Voices",        1,      25,    16,    1)     \
    ROW (gliderate,      "Glide",         4,      1000,  200,   1)

/** Parameter indices, named after the IDs: `rawParameterValues[param::attack1]`. */
namespace param
{
// Keeps only each row's id and a comma, so the enumerators count up from 0 in row order: ps1 is 0
// and attack1 is 9.
#define NEMORA_PARAMETER_INDEX(id, name, min, max, def, interval) id,
// count follows the last row, so it equals the number of rows.
enum Index : int
{
    NEMORA_PARAMETER_ROWS (NEMORA_PARAMETER_INDEX)
    count
};
#undef NEMORA_PARAMETER_INDEX
} // namespace param

// #id turns the id into text, so each row's id string is spelled exactly as its enumerator; every
// row shares the same group literal.
#define NEMORA_PARAMETER_ROW(id, name, min, max, def, interval) \
    StructParameter { "syn_com", #id, name, min, max, def, interval, -1, 0 },

// inline constexpr gives one table, built at compile time, shared by every file that includes this
// header.
inline constexpr StructParameter parameterTable[] = { NEMORA_PARAMETER_ROWS (NEMORA_PARAMETER_ROW) };

#undef NEMORA_PARAMETER_ROW

// Derived from the array itself rather than written by hand, so it follows any change to the row
// list.
inline constexpr int numParameters = (int) (sizeof (parameterTable) / sizeof (parameterTable[0]));
static_assert (numParameters == 57 && param::count == numParameters);

/** The length of one step of tempo division `index` (0..9, fraction dropped toward zero) as
    a fraction of a whole note; 1.0 for any other index. Allocation-free for the audio thread. */
double tempoDivisionFraction (float index) noexcept;

/** As tempoDivisionFraction, and writes the division's label ("1/32" .. "1/4", " " otherwise). */
double tempoDivisionFromIndex (float index, juce::String& label);
