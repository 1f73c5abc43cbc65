#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Measurements of the block size probe (BlockSizeProbe.cpp) on when the plug-in's settings and
// chances act, each through a VST3 bundle given by its path, so that two builds compare in one
// sitting.
namespace nemora::host
{
/** Every factory preset rendered twice, by two instances and by one instance prepared again:
    the largest difference between the renders, against the render's peak. */
void printRepeatedRenders (const juce::File& bundle);

/** The mod wheel on "End" at positions all over the control grid, blocks of 64 and 512: how
    long after its sample the sound first changes, and the pitch is half-way to the new one. */
void printWheelDelays (const juce::File& bundle);

/** "End" swept 18 semitones up in 0.5 s by the host, set at every block start (blocks of 64
    and 512) and sent as points inside the blocks (blocks of 32, 512 and 4096): the largest
    change of pitch from one period to the next, against the sweep's own, and how far the
    renders of the points differ from the one in blocks of 512. */
void printSweepSteps (const juce::File& bundle);

/** Blocks eight times the prepared size with 4000 events, handed to the plug-in's audio
    processor as a VST3 host hands them: the heap operations of each block. */
void printDenseEventAllocations (const juce::File& bundle);
} // namespace nemora::host
