#include "platform/FileWriting.h"

#include "platform/FileKind.h"
#include "platform/FileNames.h"
#include "platform/PosixFiles.h"
#include "platform/RollbackJournal.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
 #include <optional>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace quenlor::platform
{
namespace
{
std::function<void()> replaceGapHook;

void inTheGap()
{
    if (replaceGapHook)
        replaceGapHook();
}
} // namespace

bool isWriteTemporaryName (const juce::String& fileName)
{
    return hiddenNames::isTemporary (fileName) || hiddenNames::isOldBytes (fileName);
}

void setReplaceGapHookForTests (std::function<void()> hook)
{
    replaceGapHook = std::move (hook);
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

    inTheGap();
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
using namespace posix;

/** Far more names than two programs racing for them can take one after the other. */
constexpr int maxNames = 64;

bool folderExists (const std::string& folder)
{
    struct stat info {};
    return stat (folder.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
}

/** What the user is told when a system call that writes into `folder` failed with `error`. */
FileWriteStatus statusOf (int error, const std::string& folder)
{
    switch (error)
    {
        case EFBIG:
            return FileWriteStatus::sizeLimit;

        case ENOSPC:
        case EDQUOT:
            return FileWriteStatus::diskFull;

        case EROFS:
        case EACCES:
        case EPERM:
            return FileWriteStatus::folderReadOnly;

        case ENOENT:
        case ENOTDIR:
            return folderExists (folder) ? FileWriteStatus::failed : FileWriteStatus::folderGone;

        default:
            return FileWriteStatus::failed;
    }
}

void removeLeftOverTemporaries (const std::string& folder)
{
    for (const auto& name : namesIn (folder))
        if (hiddenNames::isTemporary (juce::String::fromUTF8 (name.c_str())))
            removeIfLeftOver (folder + "/" + name);
}

/** A hidden temporary file beside the target, removed again unless it took the target's
    place. */
class Temporary
{
public:
    /** For a replace: one name per file, used only by the writer that holds the file's lock
        (one that a writer which died left there is removed first). */
    static Temporary forReplacement (const Location& target, mode_t mode)
    {
        Temporary temporary;
        temporary.path = target.besideIt (hiddenNames::forReplacement (target.name));
        temporary.fd = createLocked (temporary.path, mode, temporary.error);

        if (! temporary.fd.isOpen() && temporary.error == EEXIST && removeIfLeftOver (temporary.path))
            temporary.fd = createLocked (temporary.path, mode, temporary.error);

        return temporary;
    }

    /** For a new file: a random name, so that programs writing new files never meet. */
    static Temporary forNewFile (const Location& target, mode_t mode)
    {
        Temporary temporary;
        juce::Random random;
        temporary.error = EEXIST;

        for (int attempt = 0; attempt < 16 && temporary.error == EEXIST; ++attempt)
        {
            temporary.path = target.besideIt (hiddenNames::forNewFile (target.name, random));
            temporary.fd = createLocked (temporary.path, mode, temporary.error);
        }

        return temporary;
    }

    Temporary (Temporary&&) = default;

    ~Temporary() { discard(); }

    bool isOpen() const noexcept { return fd.isOpen(); }
    int get() const noexcept { return fd.get(); }
    const std::string& getPath() const noexcept { return path; }

    /** The system's error when the file could not be made. */
    int getError() const noexcept { return error; }

    /** Writes `content` whole, gives the file `mode` and syncs it; false with errno set when it
        failed. */
    bool write (const juce::MemoryBlock& content, std::optional<mode_t> mode = std::nullopt) const
    {
        return writeAll (fd.get(), content.getData(), content.getSize()) && hasSize (fd.get(), content.getSize())
            && (! mode.has_value() || fchmod (fd.get(), *mode) == 0) && fsync (fd.get()) == 0;
    }

    /** The temporary name is gone: it became the target's. */
    void markPlaced() noexcept { placed = true; }

    /** Removes the file now, unless it took the target's place. */
    void discard()
    {
        if (fd.isOpen() && ! placed)
            ::unlink (path.c_str());

        fd.reset();
    }

private:
    Temporary() = default;

    Descriptor fd;
    std::string path;
    int error = 0;
    bool placed = false;
};

/** The file is still the one that was checked, with the same bytes: nothing saved it since. */
bool unchangedSince (const Location& target, int fd, const struct stat& checked, const juce::MemoryBlock& checkedBytes)
{
    struct stat named {};
    juce::MemoryBlock now;

    return lstat (target.full.c_str(), &named) == 0 && untouched (checked, named) && readWhole (fd, now)
        && now == checkedBytes;
}

/** Writes the file in place, as a rollback journal: the file stays the same file, with its
    owner, group, mode and every other name. `before` and `old` are the file as checked. */
FileWriteStatus writeInPlace (const Location& target, const struct stat& before, const juce::MemoryBlock& old,
                              const juce::MemoryBlock& content)
{
    // The copy of the old bytes is a file too.
    if (! withinFileSizeLimit (old.getSize()))
        return FileWriteStatus::sizeLimit;

    int error = 0;
    RollbackJournal journal (target, old, error);

    if (! journal.isOpen())
        return error == EEXIST ? FileWriteStatus::busy : statusOf (error, target.folder);

    const Descriptor file (::open (target.full.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    // A program that keeps no lock may have written the file while the copy was made.
    if (! file.isOpen() || ! unchangedSince (target, file.get(), before, old))
    {
        journal.forget();
        return FileWriteStatus::changed;
    }

    if (! writeWhole (file.get(), content))
    {
        const auto why = errno;

        // The old bytes go back; only when even that fails does the copy stay, for the next
        // read of the file to put them back.
        if (writeWhole (file.get(), old))
            journal.forget();

        return statusOf (why, target.folder);
    }

    // A copy that stays would take the file back to its old bytes at the next read: it holds
    // them now, and the user is told.
    if (! journal.forget())
    {
        writeWhole (file.get(), old);
        return FileWriteStatus::failed;
    }

    return FileWriteStatus::written;
}

/** Replaces the file by a new one moved over it. nullopt when the new file would belong to
    another owner or group than the old one: the file is then to be written in place. */
std::optional<FileWriteStatus> moveOver (const Location& target, int fd, const struct stat& before,
                                         const juce::MemoryBlock& old, const juce::MemoryBlock& content)
{
    auto temporary = Temporary::forReplacement (target, S_IRUSR | S_IWUSR);

    if (! temporary.isOpen())
        return temporary.getError() == EEXIST ? FileWriteStatus::busy : statusOf (temporary.getError(), target.folder);

    struct stat made {};

    if (fstat (temporary.get(), &made) != 0)
        return FileWriteStatus::failed;

    if (made.st_uid != before.st_uid || made.st_gid != before.st_gid)
        return std::nullopt;

    if (! temporary.write (content, before.st_mode & 07777))
        return statusOf (errno, target.folder);

    // A program that keeps no lock may have saved the file since it was checked.
    if (! unchangedSince (target, fd, before, old))
        return FileWriteStatus::changed;

    if (std::rename (temporary.getPath().c_str(), target.full.c_str()) != 0)
        return statusOf (errno, target.folder);

    temporary.markPlaced();
    syncFolder (target.folder);
    return FileWriteStatus::written;
}

/** Replaces the regular file at `target` (no link) by way of a temporary file, or in place
    where a move would change it in more than its bytes. */
FileWriteStatus replaceResolved (const Location& target, const juce::MemoryBlock& content, const ContentStamp* expected)
{
    if (! withinFileSizeLimit (content.getSize()))
        return FileWriteStatus::sizeLimit;

    const Descriptor file (::open (target.full.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (! file.isOpen())
        return errno == ENOENT ? (folderExists (target.folder) ? FileWriteStatus::changed : FileWriteStatus::folderGone)
                               : FileWriteStatus::failed;

    struct stat before {};

    if (fstat (file.get(), &before) != 0)
        return FileWriteStatus::failed;

    if (! S_ISREG (before.st_mode))
        return FileWriteStatus::notRegular;

    // From here to the last write no other program that takes the lock writes the file; one
    // that holds it now is saving the same file.
    if (! lockWithoutWaiting (file.get()))
        return FileWriteStatus::busy;

    // The name may have gone to another file between the open and the lock.
    if (! stillNamed (target.full, file.get()))
        return FileWriteStatus::changed;

    // A write in place that a crash cut off is put back before the file is looked at.
    switch (RollbackJournal::recover (target, true))
    {
        case RollbackJournal::Recovery::busy:   return FileWriteStatus::busy;
        case RollbackJournal::Recovery::failed: return FileWriteStatus::failed;
        case RollbackJournal::Recovery::none:
        case RollbackJournal::Recovery::restored: break;
    }

    juce::MemoryBlock old;

    if (fstat (file.get(), &before) != 0 || ! readAll (file.get(), (size_t) before.st_size, old))
        return FileWriteStatus::failed;

    if (expected != nullptr && ContentStamp::of (old) != *expected)
        return FileWriteStatus::changed;

    if (! isWritable (target.full.c_str(), before))
        return FileWriteStatus::readOnly;

    inTheGap();
    removeLeftOverTemporaries (target.folder);

    if (before.st_nlink == 1)
        if (const auto moved = moveOver (target, file.get(), before, old, content))
            return *moved;

    return writeInPlace (target, before, old, content);
}

/** Moves the finished temporary file to a name that must be free. nullopt on a file system that
    can do it neither by a move nor by a second name. */
std::optional<FileWriteStatus> placeWithoutReplacing (Temporary& temporary, const Location& target)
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
        return statusOf (errno, target.folder);
   #endif

    if (::link (temporary.getPath().c_str(), target.full.c_str()) == 0)
        return FileWriteStatus::written;   // the temporary name goes with the Temporary

    if (errno == EEXIST)
        return FileWriteStatus::nameTaken;

    if (errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP)
        return std::nullopt;

    return statusOf (errno, target.folder);
}

/** Creates the file under its final name, which must be free, writes and syncs it there, and
    removes it again when that fails. A crash in between can leave it short: only for file
    systems where nothing better is possible. */
FileWriteStatus createUnderFinalName (const Location& target, const juce::MemoryBlock& content)
{
    const Descriptor fd (::open (target.full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));

    if (! fd.isOpen())
        return errno == EEXIST ? FileWriteStatus::nameTaken : statusOf (errno, target.folder);

    if (writeAll (fd.get(), content.getData(), content.getSize()) && hasSize (fd.get(), content.getSize())
        && fsync (fd.get()) == 0)
    {
        syncFolder (target.folder);
        return FileWriteStatus::written;
    }

    const auto why = errno;

    // Only the file made here goes, never one that took the name since.
    if (stillNamed (target.full, fd.get()))
        ::unlink (target.full.c_str());

    return statusOf (why, target.folder);
}

/** Gives `place` one name after another until one is not taken. */
template <typename Place>
FileWriteStatus placeUnderAFreeName (juce::File file, const std::function<juce::File()>& nextName, juce::File& created,
                                     Place&& place)
{
    for (int attempt = 1;; ++attempt)
    {
        const auto status = place (file);

        if (status == FileWriteStatus::written)
            created = file;

        if (status != FileWriteStatus::nameTaken || attempt == maxNames)
            return status;

        // No further name to try: this one was taken.
        file = nextName();

        if (file == juce::File())
            return FileWriteStatus::nameTaken;
    }
}
} // namespace

FileWriteStatus createFileExclusively (const std::function<juce::File()>& nextName, const juce::MemoryBlock& content,
                                       juce::File& created)
{
    if (! withinFileSizeLimit (content.getSize()))
        return FileWriteStatus::sizeLimit;

    const auto file = nextName();

    if (file == juce::File())
        return FileWriteStatus::failed;

    const Location first (file);
    removeLeftOverTemporaries (first.folder);

    // Made with the mode a new file gets (what the umask leaves of rw for everyone).
    auto temporary = Temporary::forNewFile (first, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);

    if (! temporary.isOpen())
        return statusOf (temporary.getError(), first.folder);

    if (! temporary.write (content))
        return statusOf (errno, first.folder);

    auto unsupported = false;
    auto last = file;

    const auto status = placeUnderAFreeName (file, nextName, created, [&] (const juce::File& name)
    {
        const Location target (name);
        last = name;

        // A name in another folder would need bytes of its own there.
        if (target.folder != first.folder)
            return FileWriteStatus::failed;

        const auto placed = placeWithoutReplacing (temporary, target);
        unsupported = ! placed.has_value();
        return placed.value_or (FileWriteStatus::failed);
    });

    if (! unsupported)
    {
        if (status == FileWriteStatus::written)
            syncFolder (first.folder);

        return status;
    }

    temporary.discard();
    return placeUnderAFreeName (last, nextName, created, [&content] (const juce::File& name)
    {
        return createUnderFinalName (Location (name), content);
    });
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
