#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quenlor
{
/** The synth's own tempo as a musician types it into the panel's tempo field.

    A text counts when it is a number as the value boxes read one (ParameterTexts::
    parseTypedNumber: blanks around it, a decimal point or comma), alone or followed by "BPM"
    in any case, and within the range the engine follows:
    - slowestBpm: the shared tempo file keeps two decimals, so a slower tempo would be written
      as "0.00", which every instance reads as no tempo (and falls back to 120);
    - fastestBpm: the arpeggiator's shortest step (1/32 at "Rate xN " 12, swung short by half)
      is 0.3125 x sampleRate / bpm samples, and the engine never makes a step shorter than one
      sample: at 44.1 kHz that is reached at 13781.25 BPM, above which the tempo would no longer
      be the one the arpeggiator plays.
    Anything else (letters, a number followed by other letters ("120abc"), the field's own
    "No sync: ..." text, 0, negatives, "inf", "nan", numbers out of range however long) gives
    no tempo, and the tempo in force stays. */
struct TypedTempo
{
    static constexpr double slowestBpm = 0.01;
    static constexpr double fastestBpm = 13781.25;

    static std::optional<float> read (const juce::String& text);
};
} // namespace quenlor
