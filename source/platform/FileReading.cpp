#include "platform/FileReading.h"

#include "platform/FileJournal.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace quenlor::platform
{
ContentStamp ContentStamp::of (const void* data, size_t numBytes)
{
    // FNV-1a: enough to tell whether bytes changed, not meant to resist a forger.
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = static_cast<const unsigned char*> (data);

    for (size_t i = 0; i < numBytes; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;

    return { (juce::int64) numBytes, hash };
}

#if JUCE_WINDOWS
FileRead readRegularFile (const juce::File& file, size_t maxBytes, size_t headBytes)
{
    FileRead result;

    if (! file.exists())
    {
        result.status = FileReadStatus::missing;
        return result;
    }

    if (! file.existsAsFile())
    {
        result.status = FileReadStatus::notRegular;
        return result;
    }

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return result;

    result.size = in.getTotalLength();
    const auto whole = result.size >= 0 && (juce::uint64) result.size <= (juce::uint64) maxBytes;
    const auto wanted = whole ? (size_t) result.size : headBytes;

    result.bytes.setSize (wanted);
    const auto got = in.read (result.bytes.getData(), (int) wanted);

    if (got < 0 || (whole && (size_t) got != wanted))
        return result;

    result.bytes.setSize ((size_t) got);
    result.status = whole ? FileReadStatus::read : FileReadStatus::tooLarge;
    return result;
}
#else
namespace
{
/** Reads up to `limit` bytes from the start, expecting about `expected`; false when a read
    fails. */
bool readUpTo (int fd, size_t limit, size_t expected, juce::MemoryBlock& bytes)
{
    constexpr size_t growth = 64 * 1024;
    bytes.setSize (juce::jmin (limit, expected));
    size_t done = 0;

    while (done < limit)
    {
        // The file may have grown since it was measured.
        if (done == bytes.getSize())
            bytes.setSize (juce::jmin (limit, done + growth));

        const auto got = ::read (fd, static_cast<char*> (bytes.getData()) + done, bytes.getSize() - done);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return false;

        if (got == 0)
            break;

        done += (size_t) got;
    }

    bytes.setSize (done);
    return true;
}
} // namespace

FileRead readRegularFile (const juce::File& file, size_t maxBytes, size_t headBytes)
{
    FileRead result;

    // A write in place that a crash cut off left a mix of old and new bytes: the old go back
    // before anything is read.
    recoverUnfinishedWrite (file);

    // O_NONBLOCK: opening a pipe that no one writes to returns at once instead of waiting.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
    {
        result.status = (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::missing : FileReadStatus::failed;
        return result;
    }

    struct stat info {};

    if (fstat (fd, &info) != 0)
    {
        ::close (fd);
        return result;
    }

    if (! S_ISREG (info.st_mode))
    {
        ::close (fd);
        result.status = FileReadStatus::notRegular;
        return result;
    }

    result.size = (juce::int64) info.st_size;
    const auto fits = (juce::uint64) info.st_size <= (juce::uint64) maxBytes;

    // One byte past the bound tells a file that grew since fstat from one that fits.
    const auto limit = fits ? maxBytes + 1 : headBytes;
    const auto ok = readUpTo (fd, limit, (size_t) info.st_size + 1, result.bytes);
    ::close (fd);

    if (! ok)
        return result;

    if (fits && result.bytes.getSize() <= maxBytes)
    {
        result.status = FileReadStatus::read;
        return result;
    }

    result.bytes.setSize (juce::jmin (result.bytes.getSize(), headBytes));
    result.status = FileReadStatus::tooLarge;
    return result;
}
#endif
} // namespace quenlor::platform
