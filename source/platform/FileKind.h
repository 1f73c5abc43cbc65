#pragma once

#include <juce_core/juce_core.h>

namespace quenlor::platform
{
/** What a file is on disk, looked at without opening it. */
struct FileKind
{
    /** Something exists at the end of the name (after following links). */
    bool exists = false;

    /** The name itself is a symbolic link. */
    bool isLink = false;

    /** What the name leads to is a plain file (not a folder, device or pipe). */
    bool isRegularFile = false;

    /** Its mode allows writing and this process may write it. A file whose mode has no write
        bit counts as read-only even for a user whom the system would let write it anyway. */
    bool isWritable = false;

    /** The file has more than one name (hard links): replacing it by a new file under one name
        would part it from the others. */
    bool hasOtherNames = false;

    juce::int64 size = 0;
};

FileKind getFileKind (const juce::File& file);

/** Whether anything at all has this name: a link that leads nowhere, a pipe or a folder too. */
bool isNameTaken (const juce::File& file);

/** The names in a folder, of whatever kind, read without opening or following any of them. */
juce::StringArray namesInFolder (const juce::File& folder);

/** The name that `file` finally stands for once every symbolic link on the way is followed
    (the file itself when it is no link), as the system follows them: a relative link is read
    from the real place of the folder that holds it, so ".." in it steps out of that folder. The last link may lead to a name that does not exist
    yet: writing there creates the file the link points to. An empty File when the links loop
    or cannot be read. */
juce::File resolveLinks (const juce::File& file);
} // namespace quenlor::platform
