#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quenlor::platform
{
/** What a file held when it was read, so that a later write can tell whether it still holds
    that: its size and a hash of its bytes (the modification time can be too coarse to tell two
    saves within one tick apart). */
struct ContentStamp
{
    juce::int64 size = 0;
    std::uint64_t hash = 0;

    static ContentStamp of (const void* data, size_t numBytes);
    static ContentStamp of (const juce::MemoryBlock& bytes) { return of (bytes.getData(), bytes.getSize()); }

    bool operator== (const ContentStamp& other) const noexcept { return size == other.size && hash == other.hash; }
    bool operator!= (const ContentStamp& other) const noexcept { return ! operator== (other); }
};

enum class FileReadStatus
{
    read,        ///< the whole file is in `bytes`
    tooLarge,    ///< above the bound: `bytes` holds its first bytes only, as many as asked for
    missing,     ///< nothing at that name (or a link that leads nowhere)
    notRegular,  ///< a folder, pipe, device or socket: never read
    failed       ///< it could not be opened or read
};

struct FileRead
{
    FileReadStatus status = FileReadStatus::failed;
    juce::MemoryBlock bytes;

    /** The size of the opened file. */
    juce::int64 size = 0;

    bool isWhole() const noexcept { return status == FileReadStatus::read; }
};

/** Reads a file that the user or another program may have put anywhere: it is opened without
    waiting (a pipe without a writer would block a plain open forever), read only when the
    opened descriptor is a regular file (a device such as /dev/zero never ends), and read up to
    `maxBytes`. A file above that bound gives tooLarge with its first `headBytes` bytes. A write
    in place of this program that a crash cut off is put back first (FileJournal.h). */
FileRead readRegularFile (const juce::File& file, size_t maxBytes, size_t headBytes = 0);
} // namespace quenlor::platform
