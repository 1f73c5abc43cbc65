#pragma once

#include <juce_core/juce_core.h>

/** "internalBPMShared.txt" in the maker's data folder: the internal tempo that every state load
    reads and an instance writes when its own tempo changed, shared by all instances of both
    deliverables. */
struct SharedTempoFile
{
    /** The tempo of a missing or unusable file. */
    static constexpr float fallbackBpm = 120.0f;

    static juce::File getFile();

    /** The tempo as the file holds it: two decimals, no line end ("97.50"). */
    static juce::String format (float bpm);

    /** Only the start of the file is read: the tempo is a few characters. */
    static constexpr size_t maxReadBytes = 256;

    /** Writes the tempo whole or not at all (a full disk leaves the old tempo in place),
        through a link to the file it leads to; a pipe or a device is never written. */
    static bool write (const juce::File& file, float bpm);

    /** Writes the tempo only where nothing is yet (at the end of a link that leads nowhere, the
        file the link names). True when the file is there now, made here or by another
        program first, which then keeps what it wrote. */
    static bool create (const juce::File& file, float bpm);

    /** The tempo at the start of the file's text; fallbackBpm when the file is missing, is a
        folder, a pipe or a device (never waited on), or does not start with a finite number
        above 0. */
    static float read (const juce::File& file);
};
