#include "platform/FileKind.h"

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace quenlor::platform
{
#if JUCE_WINDOWS
FileKind getFileKind (const juce::File& file)
{
    FileKind kind;
    kind.isLink = file.isSymbolicLink();
    kind.exists = file.exists();
    kind.isRegularFile = file.existsAsFile();
    kind.isWritable = kind.isRegularFile && file.hasWriteAccess();
    kind.size = file.getSize();
    return kind;
}

juce::File resolveLinks (const juce::File& file)
{
    auto resolved = file;

    // A chain of links ends within a few steps; a loop is cut off.
    for (int step = 0; step < 40 && resolved.isSymbolicLink(); ++step)
        resolved = resolved.getLinkedTarget();

    return resolved.isSymbolicLink() ? juce::File() : resolved;
}

bool copyFileMode (const juce::File& source, const juce::File& target)
{
    return target.setReadOnly (! source.hasWriteAccess());
}
#else
FileKind getFileKind (const juce::File& file)
{
    FileKind kind;
    const auto path = file.getFullPathName().toRawUTF8();

    struct stat own {};
    if (lstat (path, &own) != 0)
        return kind;

    kind.isLink = S_ISLNK (own.st_mode);

    struct stat target {};
    if (stat (path, &target) != 0)
        return kind;

    constexpr auto anyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

    kind.exists = true;
    kind.isRegularFile = S_ISREG (target.st_mode);
    kind.isWritable = (target.st_mode & anyWriteBit) != 0 && access (path, W_OK) == 0;
    kind.hasOtherNames = target.st_nlink > 1;
    kind.size = (juce::int64) target.st_size;
    return kind;
}

juce::File resolveLinks (const juce::File& file)
{
    struct stat own {};
    if (lstat (file.getFullPathName().toRawUTF8(), &own) != 0 || ! S_ISLNK (own.st_mode))
        return file;

    char resolved[PATH_MAX] {};

    if (realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};

    return juce::File (juce::String::fromUTF8 (resolved));
}

bool copyFileMode (const juce::File& source, const juce::File& target)
{
    struct stat info {};

    if (stat (source.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    return chmod (target.getFullPathName().toRawUTF8(), info.st_mode & 07777) == 0;
}
#endif
} // namespace quenlor::platform
