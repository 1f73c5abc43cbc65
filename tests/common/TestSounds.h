#pragma once

#include "common/ProcessorHarness.h"

namespace nemora::test
{
/** 25 voices, oversampled, the LFO on sine at full rate with every depth up, both band
    filters at full resonance and the saturator on: every voice does the most work it can, and
    none is ever steady. */
void useHeavyPatch (ProcessorHarness& harness);

/** Sets the values of a preset file on the processor as a host would set them. */
void applyPresetFile (ProcessorHarness& harness, const juce::File& preset);
} // namespace nemora::test
