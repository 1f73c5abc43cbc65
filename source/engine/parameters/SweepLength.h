#pragma once

/** The length of the voice's pitch sweep, from "Start" to "End", in samples at the voice's rate
    for a "Time" value: the value cubed scales it, and it never lasts less than
    shortestSweepSamples. The voice steps its sweep by the inverse of this and the "Time" text
    shows it, so the two cannot tell different times. */
namespace SweepLength
{
constexpr float timeScale = 6.3f;
constexpr float shortestSamples = 512.0f;

inline float samples (float time, float sampleRate) noexcept
{
    return time * time * time * sampleRate * timeScale + shortestSamples;
}
} // namespace SweepLength
