#pragma once

#include "plugin/RarorAvezaAudioProcessor.h"

namespace nemora::test
{
/** Adds a test failure for every parameter whose value is not finite or lies outside its range
    (by more than JUCE's own rounding at the ends). */
void expectUsableParameterValues (const RarorAvezaAudioProcessor& processor);
} // namespace nemora::test
