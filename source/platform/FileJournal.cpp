#include "platform/FileJournal.h"

#include "platform/FileKind.h"
#include "platform/FileNames.h"
#include "platform/RollbackJournal.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
 #include <map>
#endif

namespace quenlor::platform
{
#if JUCE_WINDOWS
void recoverUnfinishedWrite (const juce::File&) {}
void recoverUnfinishedWrites (const juce::File&) {}
#else
namespace posix
{
namespace
{
Descriptor openWithoutFollowing (const std::string& path, int access)
{
    return Descriptor (::open (path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

bool isRegular (int fd)
{
    struct stat info {};
    return fstat (fd, &info) == 0 && S_ISREG (info.st_mode);
}

/** The file's own bytes back in place, unless it holds them already (a write that died before
    its first byte left the file as it was, and it is not touched). */
bool putBack (int fd, const juce::MemoryBlock& oldBytes)
{
    juce::MemoryBlock now;

    if (readWhole (fd, now) && now == oldBytes)
        return true;

    return withinFileSizeLimit (oldBytes.getSize()) && writeWhole (fd, oldBytes);
}
} // namespace

RollbackJournal::RollbackJournal (const Location& target, const juce::MemoryBlock& oldBytes, int& error)
    : path (pathFor (target)), folder (target.folder)
{
    // Written under a temporary name and renamed once whole and synced, so that a copy found
    // under the journal's name is always complete.
    const auto temporary = target.besideIt (hiddenNames::forReplacement (target.name));
    auto file = createLocked (temporary, S_IRUSR | S_IWUSR, error);

    if (! file.isOpen() && error == EEXIST && removeIfLeftOver (temporary))
        file = createLocked (temporary, S_IRUSR | S_IWUSR, error);

    if (! file.isOpen())
        return;

    if (! writeWhole (file.get(), oldBytes) || std::rename (temporary.c_str(), path.c_str()) != 0)
    {
        error = errno;
        ::unlink (temporary.c_str());
        return;
    }

    syncFolder (folder);
    fd = std::move (file);
}

bool RollbackJournal::forget()
{
    if (! fd.isOpen())
        return true;

    const auto removed = ::unlink (path.c_str()) == 0;

    if (removed)
        syncFolder (folder);

    fd.reset();
    return removed;
}

std::string RollbackJournal::pathFor (const Location& target)
{
    return target.besideIt (hiddenNames::forOldBytes (target.name));
}

RollbackJournal::Recovery RollbackJournal::recover (const Location& target, bool fileLocked)
{
    const auto path = pathFor (target);
    const auto journal = openWithoutFollowing (path, O_RDONLY);

    if (! journal.isOpen())
        return errno == ENOENT ? Recovery::none : Recovery::failed;

    if (! isRegular (journal.get()))
        return Recovery::failed;

    if (! lockWithoutWaiting (journal.get()))
        return Recovery::busy;

    // Another recovery put these bytes back in the meantime.
    if (! stillNamed (path, journal.get()))
        return Recovery::none;

    // The file as it stands in the journal's folder: the journal was written beside the file
    // that the links led to, never beside a link.
    const auto file = openWithoutFollowing (target.full, O_RDWR);

    if (! file.isOpen() || ! isRegular (file.get()))
        return Recovery::failed;

    if (! fileLocked && ! lockWithoutWaiting (file.get()))
        return Recovery::busy;

    juce::MemoryBlock oldBytes;

    if (! readWhole (journal.get(), oldBytes) || ! putBack (file.get(), oldBytes))
        return Recovery::failed;

    ::unlink (path.c_str());
    syncFolder (target.folder);
    return Recovery::restored;
}
} // namespace posix

void recoverUnfinishedWrite (const juce::File& file)
{
    const auto resolved = resolveLinks (file);

    if (resolved == juce::File())
        return;

    const posix::Location target (resolved);
    struct stat info {};

    if (lstat (posix::RollbackJournal::pathFor (target).c_str(), &info) == 0)
        posix::RollbackJournal::recover (target, false);

    if (const auto temporary = target.besideIt (hiddenNames::forReplacement (target.name));
        lstat (temporary.c_str(), &info) == 0)
        posix::removeIfLeftOver (temporary);
}

void recoverUnfinishedWrites (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    const auto names = posix::namesIn (path);
    std::map<std::string, std::string> fileOfJournal;

    for (const auto& name : names)
    {
        const auto text = juce::String::fromUTF8 (name.c_str());

        if (hiddenNames::isTemporary (text))
            posix::removeIfLeftOver (path + "/" + name);
        else if (! hiddenNames::isOldBytes (text))
            fileOfJournal.emplace (hiddenNames::forOldBytes (text).toStdString(), name);
    }

    for (const auto& name : names)
        if (const auto file = fileOfJournal.find (name); file != fileOfJournal.end())
            posix::RollbackJournal::recover (posix::Location (path, file->second), false);
}
#endif
} // namespace quenlor::platform
