#include "platform/FileWriting.h"

#include "platform/FileKind.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdio>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>

 #include <memory>
 #include <string>
 #include <utility>
#endif

namespace quenlor::platform
{
namespace
{
const juce::String newSuffix { ".nemora-new" };
const juce::String keptSuffix { ".nemora-old" };

/** The start of a name kept in a hidden file's name: the whole must stay within the 255 bytes
    a name may take, with room for the dot, a random part and the suffix. */
juce::String shortenedForHiddenName (const juce::String& name)
{
    constexpr size_t maxBytes = 200;
    size_t bytes = 0;
    int characters = 0;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++characters)
    {
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());

        if (bytes > maxBytes)
            return name.substring (0, characters);
    }

    return name;
}
} // namespace

bool isWriteTemporaryName (const juce::String& fileName)
{
    return fileName.startsWithChar ('.') && (fileName.endsWith (newSuffix) || fileName.endsWith (keptSuffix));
}

#if JUCE_WINDOWS
namespace
{
FileWriteStatus writeThroughTemporary (const juce::File& file, const juce::MemoryBlock& content)
{
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (content.getData(), content.getSize()))
            return FileWriteStatus::failed;

        out.flush();

        if (out.getStatus().failed() || out.getPosition() != (juce::int64) content.getSize())
            return FileWriteStatus::failed;
    }

    return temporary.overwriteTargetFileWithTemporary() ? FileWriteStatus::written : FileWriteStatus::failed;
}
} // namespace

FileWriteStatus createFileExclusively (const juce::File& file, const juce::MemoryBlock& content)
{
    if (file.exists())
        return FileWriteStatus::nameTaken;

    return writeThroughTemporary (file, content);
}

FileWriteStatus createFileExclusively (const std::function<juce::File()>& nextName, const juce::MemoryBlock& content,
                                       juce::File& created)
{
    constexpr int maxNames = 64;

    for (int attempt = 0; attempt < maxNames; ++attempt)
    {
        const auto file = nextName();

        if (file == juce::File())
            return FileWriteStatus::failed;

        if (const auto status = createFileExclusively (file, content); status != FileWriteStatus::nameTaken)
        {
            created = file;
            return status;
        }
    }

    return FileWriteStatus::nameTaken;
}

FileWriteStatus replaceFileContent (const juce::File& file, const juce::MemoryBlock& content, const ContentStamp& expected)
{
    const auto resolved = resolveLinks (file);
    const auto now = readRegularFile (resolved, (size_t) juce::jmax ((juce::int64) 0, expected.size));

    if (now.status == FileReadStatus::notRegular)
        return FileWriteStatus::notRegular;

    if (! now.isWhole() || ContentStamp::of (now.bytes) != expected)
        return FileWriteStatus::changed;

    if (! resolved.hasWriteAccess())
        return FileWriteStatus::readOnly;

    return writeThroughTemporary (resolved, content);
}

FileWriteStatus writeFileContent (const juce::File& file, const juce::MemoryBlock& content)
{
    const auto resolved = resolveLinks (file);

    if (resolved.exists() && ! resolved.existsAsFile())
        return FileWriteStatus::notRegular;

    return writeThroughTemporary (resolved, content);
}
#else
namespace
{
/** An open descriptor, closed with its owner. */
class Descriptor
{
public:
    explicit Descriptor (int descriptor = -1) noexcept : fd (descriptor) {}
    ~Descriptor() { reset(); }

    Descriptor (Descriptor&& other) noexcept : fd (std::exchange (other.fd, -1)) {}

    Descriptor& operator= (Descriptor&& other) noexcept
    {
        reset();
        fd = std::exchange (other.fd, -1);
        return *this;
    }

    int get() const noexcept { return fd; }
    bool isOpen() const noexcept { return fd >= 0; }

    void reset() noexcept
    {
        if (fd >= 0)
            ::close (fd);

        fd = -1;
    }

private:
    int fd;

    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};

/** A name split as the system calls take it. */
struct Location
{
    explicit Location (const juce::File& file)
        : folder (file.getParentDirectory().getFullPathName().toStdString()),
          name (file.getFileName()),
          full (file.getFullPathName().toStdString())
    {
    }

    std::string besideIt (const juce::String& hiddenName) const { return folder + "/" + hiddenName.toStdString(); }

    std::string folder;
    juce::String name;
    std::string full;
};

bool sameFile (const struct stat& a, const struct stat& b) noexcept
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/** Same file, same size, same modification time: nothing wrote it in between. */
bool untouched (const struct stat& a, const struct stat& b) noexcept
{
    return sameFile (a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec
        && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

/** Writes every byte at the start of the file; false when any write fails or falls short. */
bool writeAll (int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    size_t done = 0;

    while (done < size)
    {
        const auto written = ::pwrite (fd, bytes + done, size - done, (off_t) done);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        done += (size_t) written;
    }

    return true;
}

bool readAll (int fd, size_t size, juce::MemoryBlock& bytes)
{
    bytes.setSize (size);
    size_t done = 0;

    while (done < size)
    {
        const auto got = ::pread (fd, static_cast<char*> (bytes.getData()) + done, size - done, (off_t) done);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return false;

        done += (size_t) got;
    }

    return true;
}

bool hasSize (int fd, size_t size)
{
    struct stat info {};
    return fstat (fd, &info) == 0 && (juce::uint64) info.st_size == (juce::uint64) size;
}

/** Writes `content` as the whole file, checks that it all got there and syncs it. */
bool writeWhole (int fd, const juce::MemoryBlock& content)
{
    return writeAll (fd, content.getData(), content.getSize()) && ftruncate (fd, (off_t) content.getSize()) == 0
        && hasSize (fd, content.getSize()) && fsync (fd) == 0;
}

/** Makes a rename or a new name in the folder last through a power cut. Some file systems
    cannot sync a folder; the name is then as safe as they make it. */
void syncFolder (const std::string& folder)
{
    const Descriptor fd (::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (fd.isOpen())
        fsync (fd.get());
}

bool isWritable (const std::string& path, const struct stat& info)
{
    constexpr auto anyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
    return (info.st_mode & anyWriteBit) != 0 && access (path.c_str(), W_OK) == 0;
}

/** Whether flock failed because another descriptor holds the lock, rather than because the
    file system keeps no locks (some network and user-space file systems). */
bool isHeldElsewhere (int error) noexcept
{
    return error == EWOULDBLOCK || error == EAGAIN;
}

/** Creates a hidden file and locks it, so that no other writer takes it for one left by a
    program that died. An empty descriptor with `error` EEXIST when the name is taken, or when
    another writer took the new file for a left-over one in the instant before it was locked
    (a new name then serves); any other `error` is a failure. On a file system without locks
    the file is still this writer's own. */
Descriptor createLocked (const std::string& path, mode_t mode, int& error)
{
    Descriptor fd (::open (path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));

    if (! fd.isOpen())
    {
        error = errno;
        return fd;
    }

    if (flock (fd.get(), LOCK_EX | LOCK_NB) != 0 && isHeldElsewhere (errno))
    {
        error = EEXIST;
        return Descriptor();
    }

    struct stat held {};
    struct stat named {};

    if (fstat (fd.get(), &held) != 0 || lstat (path.c_str(), &named) != 0 || ! sameFile (held, named))
    {
        error = EEXIST;
        return Descriptor();
    }

    error = 0;
    return fd;
}

/** Removes a hidden file whose writer is gone (nobody holds its lock). False when a live
    writer has it, when the file system cannot tell, or when it is not one of ours to remove. */
bool removeIfLeftOver (const std::string& path)
{
    const Descriptor fd (::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (! fd.isOpen())
        return errno == ENOENT;

    struct stat held {};
    struct stat named {};

    if (fstat (fd.get(), &held) != 0 || ! S_ISREG (held.st_mode) || flock (fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;

    if (lstat (path.c_str(), &named) != 0 || ! sameFile (held, named))
        return true;

    return ::unlink (path.c_str()) == 0 || errno == ENOENT;
}

void removeLeftOverTemporaries (const std::string& folder)
{
    std::unique_ptr<DIR, int (*) (DIR*)> dir (opendir (folder.c_str()), closedir);

    if (dir == nullptr)
        return;

    while (const auto* entry = readdir (dir.get()))
    {
        const auto name = juce::String::fromUTF8 (entry->d_name);

        if (name.startsWithChar ('.') && name.endsWith (newSuffix))
            removeIfLeftOver (folder + "/" + entry->d_name);
    }
}

/** A hidden temporary file beside the target, removed again unless it took the target's
    place. */
class Temporary
{
public:
    Temporary (const Location& target, mode_t mode)
    {
        juce::Random random;
        int error = EEXIST;

        for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt)
        {
            const auto middle = "." + juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8);
            path = target.besideIt ("." + shortenedForHiddenName (target.name) + middle + newSuffix);
            fd = createLocked (path, mode, error);
        }
    }

    ~Temporary()
    {
        if (fd.isOpen() && ! placed)
            ::unlink (path.c_str());
    }

    bool isOpen() const noexcept { return fd.isOpen(); }
    int get() const noexcept { return fd.get(); }
    const std::string& getPath() const noexcept { return path; }

    /** The temporary name is gone: it became the target's. */
    void markPlaced() noexcept { placed = true; }

private:
    Descriptor fd;
    std::string path;
    bool placed = false;

    JUCE_DECLARE_NON_COPYABLE (Temporary)
};

/** Moves the finished temporary file to a name that must be free. */
FileWriteStatus placeWithoutReplacing (Temporary& temporary, const Location& target)
{
   #if defined (RENAME_NOREPLACE)
    if (renameat2 (AT_FDCWD, temporary.getPath().c_str(), AT_FDCWD, target.full.c_str(), RENAME_NOREPLACE) == 0)
    {
        temporary.markPlaced();
        return FileWriteStatus::written;
    }

    if (errno == EEXIST)
        return FileWriteStatus::nameTaken;

    // A file system without the flag: a second name, which also fails when taken.
    if (errno != EINVAL && errno != ENOSYS)
        return FileWriteStatus::failed;
   #endif

    if (::link (temporary.getPath().c_str(), target.full.c_str()) == 0)
        return FileWriteStatus::written;   // the temporary name goes with the Temporary

    return errno == EEXIST ? FileWriteStatus::nameTaken : FileWriteStatus::failed;
}

/** Writes the file in place, keeping its old bytes beside it until the new ones are complete:
    the file stays the same file, with its owner, group, mode and every other name. */
FileWriteStatus writeInPlace (const Location& target, const struct stat& before, const juce::MemoryBlock& content,
                              const ContentStamp* expected)
{
    const auto keptPath = target.besideIt ("." + shortenedForHiddenName (target.name) + keptSuffix);
    int error = 0;
    auto kept = createLocked (keptPath, S_IRUSR | S_IWUSR, error);

    // A copy left by a program that died while it wrote this file is replaced by this one.
    if (! kept.isOpen() && error == EEXIST)
    {
        if (! removeIfLeftOver (keptPath))
            return FileWriteStatus::busy;

        kept = createLocked (keptPath, S_IRUSR | S_IWUSR, error);
    }

    if (! kept.isOpen())
        return FileWriteStatus::failed;

    const auto forgetKept = [&keptPath] { ::unlink (keptPath.c_str()); };

    Descriptor file (::open (target.full.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat now {};

    if (! file.isOpen() || fstat (file.get(), &now) != 0 || ! untouched (before, now))
    {
        forgetKept();
        return FileWriteStatus::changed;
    }

    juce::MemoryBlock old;

    if (! readAll (file.get(), (size_t) now.st_size, old))
    {
        forgetKept();
        return FileWriteStatus::failed;
    }

    if (expected != nullptr && ContentStamp::of (old) != *expected)
    {
        forgetKept();
        return FileWriteStatus::changed;
    }

    if (! writeWhole (kept.get(), old))
    {
        forgetKept();
        return FileWriteStatus::failed;
    }

    syncFolder (target.folder);

    if (! writeWhole (file.get(), content))
    {
        // The old bytes go back; only when even that fails does the kept copy stay, as the one
        // whole copy of them.
        if (writeWhole (file.get(), old))
            forgetKept();

        return FileWriteStatus::failed;
    }

    forgetKept();
    syncFolder (target.folder);
    return FileWriteStatus::written;
}

/** Replaces the regular file at `target` (no link) by way of a temporary file, or in place
    where a move would change it in more than its bytes. */
FileWriteStatus replaceResolved (const Location& target, const juce::MemoryBlock& content, const ContentStamp* expected)
{
    const Descriptor file (::open (target.full.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (! file.isOpen())
        return errno == ENOENT ? FileWriteStatus::changed : FileWriteStatus::failed;

    struct stat before {};

    if (fstat (file.get(), &before) != 0)
        return FileWriteStatus::failed;

    if (! S_ISREG (before.st_mode))
        return FileWriteStatus::notRegular;

    if (expected != nullptr)
    {
        juce::MemoryBlock now;

        if ((juce::int64) before.st_size != expected->size)
            return FileWriteStatus::changed;

        if (! readAll (file.get(), (size_t) before.st_size, now))
            return FileWriteStatus::failed;

        if (ContentStamp::of (now) != *expected)
            return FileWriteStatus::changed;
    }

    if (! isWritable (target.full, before))
        return FileWriteStatus::readOnly;

    removeLeftOverTemporaries (target.folder);

    if (before.st_nlink > 1)
        return writeInPlace (target, before, content, expected);

    Temporary temporary (target, S_IRUSR | S_IWUSR);

    if (! temporary.isOpen())
        return FileWriteStatus::failed;

    struct stat made {};

    if (fstat (temporary.get(), &made) != 0)
        return FileWriteStatus::failed;

    // A new file belongs to whoever writes it: moved over the old one, it would take the old
    // file's owner or group away.
    if (made.st_uid != before.st_uid || made.st_gid != before.st_gid)
        return writeInPlace (target, before, content, expected);

    if (! writeAll (temporary.get(), content.getData(), content.getSize()) || ! hasSize (temporary.get(), content.getSize())
        || fchmod (temporary.get(), before.st_mode & 07777) != 0 || fsync (temporary.get()) != 0)
        return FileWriteStatus::failed;

    // Another program may have saved the file since it was checked.
    struct stat now {};

    if (stat (target.full.c_str(), &now) != 0 || ! untouched (before, now))
        return FileWriteStatus::changed;

    if (std::rename (temporary.getPath().c_str(), target.full.c_str()) != 0)
        return FileWriteStatus::failed;

    temporary.markPlaced();
    syncFolder (target.folder);
    return FileWriteStatus::written;
}
} // namespace

FileWriteStatus createFileExclusively (const std::function<juce::File()>& nextName, const juce::MemoryBlock& content,
                                       juce::File& created)
{
    // Far more names than two programs racing for them can take one after the other.
    constexpr int maxNames = 64;

    auto file = nextName();

    if (file == juce::File())
        return FileWriteStatus::failed;

    const Location first (file);
    removeLeftOverTemporaries (first.folder);

    // Made with the mode a new file gets (what the umask leaves of rw for everyone).
    Temporary temporary (first, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);

    if (! temporary.isOpen())
        return FileWriteStatus::failed;

    if (! writeAll (temporary.get(), content.getData(), content.getSize()) || ! hasSize (temporary.get(), content.getSize())
        || fsync (temporary.get()) != 0)
        return FileWriteStatus::failed;

    for (int attempt = 1;; ++attempt)
    {
        const Location target (file);

        // A name in another folder would need bytes of its own there.
        if (target.folder != first.folder)
            return FileWriteStatus::failed;

        const auto status = placeWithoutReplacing (temporary, target);

        if (status == FileWriteStatus::written)
        {
            created = file;
            syncFolder (target.folder);
        }

        if (status != FileWriteStatus::nameTaken || attempt == maxNames)
            return status;

        // No further name to try: this one was taken.
        file = nextName();

        if (file == juce::File())
            return FileWriteStatus::nameTaken;
    }
}

FileWriteStatus createFileExclusively (const juce::File& file, const juce::MemoryBlock& content)
{
    auto asked = false;
    juce::File created;

    return createFileExclusively ([&asked, &file]
                                  {
                                      // One name only: a second ask means it was taken.
                                      return std::exchange (asked, true) ? juce::File() : file;
                                  },
                                  content, created);
}

FileWriteStatus replaceFileContent (const juce::File& file, const juce::MemoryBlock& content, const ContentStamp& expected)
{
    const auto resolved = resolveLinks (file);

    if (resolved == juce::File())
        return FileWriteStatus::failed;

    return replaceResolved (Location (resolved), content, &expected);
}

FileWriteStatus writeFileContent (const juce::File& file, const juce::MemoryBlock& content)
{
    const auto resolved = resolveLinks (file);

    if (resolved == juce::File())
        return FileWriteStatus::failed;

    // Missing: made new (at the end of a link, the file the link names); made by someone else
    // in the meantime: replaced like any other.
    struct stat info {};

    if (lstat (resolved.getFullPathName().toRawUTF8(), &info) != 0 && errno == ENOENT)
        if (const auto created = createFileExclusively (resolved, content); created != FileWriteStatus::nameTaken)
            return created;

    return replaceResolved (Location (resolved), content, nullptr);
}
#endif
} // namespace quenlor::platform
