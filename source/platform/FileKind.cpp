#include "platform/FileKind.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <climits>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace quenlor::platform
{
namespace
{
/** Far more than any real chain of links; the system itself gives up after 40. */
constexpr int maxLinkSteps = 40;
} // namespace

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

    for (int step = 0; step < maxLinkSteps && resolved.isSymbolicLink(); ++step)
        resolved = resolved.getLinkedTarget();

    return resolved.isSymbolicLink() ? juce::File() : resolved;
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
    auto resolved = file;

    for (int step = 0; step < maxLinkSteps; ++step)
    {
        const auto path = resolved.getFullPathName();

        char target[PATH_MAX];
        const auto length = readlink (path.toRawUTF8(), target, sizeof (target));

        // Not a link (or nothing there at all): this is the name the links lead to.
        if (length < 0)
            return (errno == EINVAL || errno == ENOENT) ? resolved : juce::File();

        if ((size_t) length >= sizeof (target))
            return {};

        const auto text = juce::String::fromUTF8 (target, (int) length);

        // A relative link is read from the folder that holds it; a leading '~' is a plain
        // character to the system, not a home folder.
        resolved = juce::File (text.startsWithChar ('/') ? text
                                                         : resolved.getParentDirectory().getFullPathName() + "/" + text);
    }

    return {};
}
#endif
} // namespace quenlor::platform
