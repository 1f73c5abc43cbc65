#pragma once

#include "platform/FileWriting.h"

#include <functional>

namespace quenlor::platform
{
/** Makes the new content of a shared file from what it holds now. */
using FileUpdater = std::function<juce::MemoryBlock (const FileRead& now)>;

/** Rewrites a file that several programs keep up to date, each with a part of its own: the
    file that `file` leads to is read again (up to `maxBytes`: read, missing or tooLarge),
    `update` makes the new content from it, and that is written whole or not at all through
    writeFileContent. The read and the write are made under an exclusive advisory lock, so that
    two programs updating the file at once take turns, each building on the other's write.

    The lock is waited for up to fileUpdateLockWaitMs (it is held only for one small read and
    write); busy when another holder keeps it longer. Where the folder keeps no locks, the
    update goes on without one. A new content equal to the old is not written: the file keeps
    its bytes, inode and times (written). notRegular for a folder, pipe or device, and failed
    for a file that cannot be read (the other programs' parts in it would be lost), each without
    calling `update`. */
FileWriteStatus updateFileContent (const juce::File& file, size_t maxBytes, const FileUpdater& update);

inline constexpr int fileUpdateLockWaitMs = 1000;
} // namespace quenlor::platform
