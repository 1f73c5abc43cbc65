#pragma once

#include <juce_core/juce_core.h>

namespace quenlor::platform
{
/*  A write in place keeps the file's old bytes in a hidden copy beside it (its journal) from
    before the first byte of the file changes until the new bytes are synced. A journal found
    later, with no live writer holding its lock, is the mark of a write that did not finish: the
    file may hold a mix of old and new bytes, so its old bytes are put back (in place: the file
    keeps its other names, owner and mode) and the journal goes. A write's hidden temporary file
    whose writer is gone is removed as well. These are the only writes a read or a listing makes,
    and only of a file's own old bytes. */

/** Recovers the unfinished write of the file that `file` leads to (through any links), if there
    is one. */
void recoverUnfinishedWrite (const juce::File& file);

/** Recovers the unfinished writes of every file in `folder`. */
void recoverUnfinishedWrites (const juce::File& folder);
} // namespace quenlor::platform
