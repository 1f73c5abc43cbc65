#pragma once

#include "platform/FileReading.h"

#include <functional>

namespace quenlor::platform
{
/** What became of a write. Anything but `written` leaves every file as it was. */
enum class FileWriteStatus
{
    written,
    nameTaken,       ///< a new file was asked for and something already has that name
    changed,         ///< the file no longer holds what was read from it, or is gone
    notRegular,      ///< the name leads to a folder, pipe or device
    readOnly,        ///< the file may not be written
    folderReadOnly,  ///< its folder (or the whole file system) takes no new file
    folderGone,      ///< the folder that holds it (or should) does not exist
    diskFull,        ///< no space left, or the user's quota is used up
    sizeLimit,       ///< larger than this program may write a file (ulimit -f)
    busy,            ///< another program is saving the same file at this moment
    failed
};

/*  How these save a file the user owns, as careful editors do: the new bytes go to a hidden
    temporary file in the same folder (".<name>.nemora-new", never a name that a preset scan
    lists), every write and the final size are checked, the file is synced, moved over the old
    name and the folder is synced. Links are followed and stay links. Where a move would part
    hard links or change the owner or group, the file is written in place instead, as a
    rollback journal: a copy of its old bytes (".<name>.nemora-old") is complete and synced
    before the first byte changes and goes only after the new bytes are synced; a failed write
    puts the old bytes back, and a write cut off by a crash is put back by the next read of the
    file (FileJournal.h). A replace holds the file's advisory lock from its check that the file
    is unchanged to its last write, so that two programs never save one file at once, and
    checks the file again just before it changes it. Nothing is written past the process's
    file-size limit. A temporary file left by a program that died is removed by the next read of
    its file, listing of its folder or write into it (a live writer holds a lock on its own). */

/** Creates `file` with `content`; never replaces anything, not even a link that leads
    nowhere: nameTaken when the name exists, so two programs can never both believe they made
    the same file. */
FileWriteStatus createFileExclusively (const juce::File& file, const juce::MemoryBlock& content);

/** The same for the first free one of several names in one folder: `nextName` gives a name
    that looks free (an empty File when there is none), and is asked again for each name that
    another program takes first. The bytes are written once, then given the names in turn, so a
    program that loses a name to another tries the next at once. `created` is the file made.
    On a file system that can neither move a file to a name only while it is free nor give a
    file a second name, the file is created exclusively under its final name, written and
    synced there, and removed again when the write fails. */
FileWriteStatus createFileExclusively (const std::function<juce::File()>& nextName, const juce::MemoryBlock& content,
                                       juce::File& created);

/** Replaces the content of the regular file that `file` leads to, provided it still holds
    what was read from it (`expected`); changed otherwise. */
FileWriteStatus replaceFileContent (const juce::File& file, const juce::MemoryBlock& content,
                                    const ContentStamp& expected);

/** Writes `content` as the whole of the file that `file` leads to, whatever it held (a file
    that only this program writes): created when missing, replaced when present. */
FileWriteStatus writeFileContent (const juce::File& file, const juce::MemoryBlock& content);

/** True for the names of the hidden files above. */
bool isWriteTemporaryName (const juce::String& fileName);

/** For tests: called by every replace while it holds the file's lock, right after its check
    that the file is unchanged, before it makes anything (the new file, or the copy of the old
    bytes) and before the second check that comes just before the file changes (the move over
    it, or its first byte written in place). Empty by default. */
void setReplaceGapHookForTests (std::function<void()> hook);
} // namespace quenlor::platform
