#include "platform/FileKind.h"

#include "platform/PosixFiles.h"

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

bool isNameTaken (const juce::File& file)
{
    return file.exists() || file.isSymbolicLink();
}

juce::StringArray namesInFolder (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    return names;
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

    kind.exists = true;
    kind.isRegularFile = S_ISREG (target.st_mode);
    kind.isWritable = posix::isWritable (path, target);
    kind.hasOtherNames = target.st_nlink > 1;
    kind.size = (juce::int64) target.st_size;
    return kind;
}

bool isNameTaken (const juce::File& file)
{
    struct stat own {};

    // A name the system cannot look at (a folder without search rights) counts as taken.
    return lstat (file.getFullPathName().toRawUTF8(), &own) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

juce::StringArray namesInFolder (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& name : posix::namesIn (folder.getFullPathName().toStdString()))
        names.add (juce::String::fromUTF8 (name.c_str()));

    return names;
}

namespace
{
/** The folder as the system reaches it, every link and ".." on its way followed; the path as it
    stands when the folder does not exist. */
juce::String physicalFolder (const juce::String& folder)
{
    char resolved[PATH_MAX];
    return realpath (folder.toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved) : folder;
}

/** The name that a link at `link` with the text `target` points to. A relative link is read
    from the folder that holds the link, as the system reads it: that folder's real place
    first, and ".." then steps out of it, not out of the path the link was reached by. A
    leading '~' is a plain character to the system, not a home folder. */
juce::File pointedTo (const juce::File& link, const juce::String& target)
{
    const auto path = target.startsWithChar ('/') ? target
                                                  : physicalFolder (link.getParentDirectory().getFullPathName()) + "/" + target;
    const auto lastSlash = path.lastIndexOfChar ('/');
    const auto folder = lastSlash > 0 ? physicalFolder (path.substring (0, lastSlash)) : juce::String();

    // The folder is real now, so JUCE's joining of the name keeps it as the system reads it.
    return juce::File (folder + "/" + path.substring (lastSlash + 1));
}
} // namespace

juce::File resolveLinks (const juce::File& file)
{
    auto resolved = file;

    for (int step = 0; step < maxLinkSteps; ++step)
    {
        char target[PATH_MAX];
        const auto length = readlink (resolved.getFullPathName().toRawUTF8(), target, sizeof (target));

        // Not a link (or nothing there at all): this is the name the links lead to.
        if (length < 0)
            return (errno == EINVAL || errno == ENOENT) ? resolved : juce::File();

        if ((size_t) length >= sizeof (target))
            return {};

        resolved = pointedTo (resolved, juce::String::fromUTF8 (target, (int) length));
    }

    return {};
}
#endif
} // namespace quenlor::platform
