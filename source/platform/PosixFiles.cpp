/*
 * Thin POSIX helpers that the file-writing code builds on: an owning descriptor, a path split into
 * folder and name, identity checks on stat results, whole reads and writes, size and fsync checks,
 * a non-blocking exclusive flock, exclusive creation, removal of leftover files, the RLIMIT_FSIZE
 * check and a folder listing. Failure is reported as false, or as a closed Descriptor, with the
 * cause left in errno or in `error`. Reads and writes use pread and pwrite at explicit offsets, so
 * they do not depend on the descriptor's file position.
 */
#include "platform/PosixFiles.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <dirent.h>
 #include <fcntl.h>
 #include <memory>
 #include <sys/file.h>
 #include <sys/resource.h>

namespace quenlor::platform::posix
{
void Descriptor::reset() noexcept
{
    if (fd >= 0)
    {
        // errno is kept across close() so that a reset on an error path does not overwrite the
        // cause of the failure.
        const auto error = errno;
        ::close (fd);
        errno = error;
    }

    fd = -1;
}

Location::Location (const juce::File& file)
    : folder (file.getParentDirectory().getFullPathName().toStdString()),
      name (file.getFileName()),
      full (file.getFullPathName().toStdString())
{
}

// For example, "/a/b" and "x" give the full path "/a/b/x".
Location::Location (const std::string& folderPath, const std::string& fileName)
    : folder (folderPath), name (juce::String::fromUTF8 (fileName.c_str())), full (folderPath + "/" + fileName)
{
}

bool sameFile (const struct stat& a, const struct stat& b) noexcept
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Same inode, size and nanosecond mtime; a rewrite that keeps both size and timestamp would still
// pass.
bool untouched (const struct stat& a, const struct stat& b) noexcept
{
    return sameFile (a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec
        && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// lstat does not follow a final link, so this is false when the name was removed, renamed away or
// now points at another file.
bool stillNamed (const std::string& path, int fd)
{
    struct stat held {};
    struct stat named {};
    return fstat (fd, &held) == 0 && lstat (path.c_str(), &named) == 0 && sameFile (held, named);
}

namespace
{
/** Runs `transfer` (a pread or a pwrite at the offset it is given) until the first `size`
    bytes of the file are done; false with errno set when one fails or moves nothing. */
template <typename Transfer>
bool transferAll (size_t size, Transfer&& transfer)
{
    size_t done = 0;

    while (done < size)
    {
        const auto moved = transfer (done);

        // An interrupted call is retried and nothing is counted.
        if (moved < 0 && errno == EINTR)
            continue;

        // A transfer of zero bytes (end of file, or nothing written) would loop forever, so it
        // fails with EIO.
        if (moved == 0)
            errno = EIO;

        if (moved <= 0)
            return false;

        // Example: for size 10, a first call that moves 6 bytes leads to a second call at offset 6
        // for 4 bytes.
        done += (size_t) moved;
    }

    return true;
}
} // namespace

bool readAll (int fd, size_t size, juce::MemoryBlock& bytes)
{
    // The block is sized first; on failure it keeps that size with only partly read content.
    bytes.setSize (size);
    auto* data = static_cast<char*> (bytes.getData());
    return transferAll (size, [=] (size_t done) { return ::pread (fd, data + done, size - done, (off_t) done); });
}

bool readWhole (int fd, juce::MemoryBlock& bytes)
{
    struct stat info {};
    // Reads as many bytes as fstat reports; a file that shrinks in the meantime ends in EIO.
    return fstat (fd, &info) == 0 && readAll (fd, (size_t) info.st_size, bytes);
}

bool writeAll (int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    return transferAll (size, [=] (size_t done) { return ::pwrite (fd, bytes + done, size - done, (off_t) done); });
}

bool hasSize (int fd, size_t size)
{
    struct stat info {};

    if (fstat (fd, &info) != 0)
        return false;

    // Both sides are compared as uint64, so the sign of off_t does not matter.
    if ((juce::uint64) info.st_size != (juce::uint64) size)
    {
        errno = EIO;
        return false;
    }

    return true;
}

bool writeWhole (int fd, const juce::MemoryBlock& content)
{
    // Write, cut off any longer old tail, confirm the size, then fsync; the first failure stops
    // the chain.
    return writeAll (fd, content.getData(), content.getSize()) && ftruncate (fd, (off_t) content.getSize()) == 0
        && hasSize (fd, content.getSize()) && fsync (fd) == 0;
}

void syncFolder (const std::string& folder)
{
    // Syncing the folder makes a rename or a new entry durable; a failure to open or sync it is
    // ignored.
    const Descriptor fd (::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (fd.isOpen())
        fsync (fd.get());
}

bool isWritable (const char* path, const struct stat& info)
{
    constexpr auto anyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
    // The mode-bit check comes first because access() alone lets root pass even on a file that no
    // one may write.
    return (info.st_mode & anyWriteBit) != 0 && access (path, W_OK) == 0;
}

bool lockWithoutWaiting (int fd)
{
    if (flock (fd, LOCK_EX | LOCK_NB) == 0)
        return true;

    // Only contention counts as "not locked"; any other flock error lets the caller go on as if it
    // held the lock.
    return errno != EWOULDBLOCK && errno != EAGAIN;
}

Descriptor createLocked (const std::string& path, mode_t mode, int& error)
{
    // O_EXCL with O_NOFOLLOW fails with EEXIST even on a link that leads nowhere.
    Descriptor fd (::open (path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));

    if (! fd.isOpen())
    {
        error = errno;
        return fd;
    }

    // Another holder of the lock, or a name that changed between open and lock, is reported as
    // EEXIST; the file stays on disk.
    if (! lockWithoutWaiting (fd.get()) || ! stillNamed (path, fd.get()))
    {
        error = EEXIST;
        return Descriptor();
    }

    error = 0;
    return fd;
}

bool removeIfLeftOver (const std::string& path)
{
    // O_NONBLOCK and O_NOCTTY keep a pipe or device at this name from blocking the open or
    // becoming the controlling terminal.
    const Descriptor fd (::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (! fd.isOpen())
        return errno == ENOENT;

    struct stat held {};

    // A lock held elsewhere marks a live writer, so its file is kept.
    if (fstat (fd.get(), &held) != 0 || ! S_ISREG (held.st_mode) || flock (fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;

    // The name already leads elsewhere or nowhere, so nothing is unlinked that this call did not
    // check.
    if (! stillNamed (path, fd.get()))
        return true;

    return ::unlink (path.c_str()) == 0 || errno == ENOENT;
}

bool withinFileSizeLimit (juce::uint64 bytes)
{
    rlimit limit {};

    // A limit that cannot be read counts as no limit.
    if (getrlimit (RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;

    return bytes <= (juce::uint64) limit.rlim_cur;
}

std::vector<std::string> namesIn (const std::string& folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*) (DIR*)> dir (opendir (folder.c_str()), closedir);

    if (dir == nullptr)
        return names;

    while (const auto* entry = readdir (dir.get()))
    {
        const std::string name (entry->d_name);

        // Names are kept in readdir order, unsorted.
        if (name != "." && name != "..")
            names.push_back (name);
    }

    return names;
}
} // namespace quenlor::platform::posix
#endif
