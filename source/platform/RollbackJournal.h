#pragma once

// The journal of a write in place, for the writer and the recovery (platform layer only).

#include "platform/PosixFiles.h"

#if ! JUCE_WINDOWS
namespace quenlor::platform::posix
{
/** The old bytes of a file that is about to be written in place, complete and synced under
    their own name before the file changes. Kept while the writer lives (it holds the copy's
    lock); `forget` removes the copy once the new bytes are synced. Destroyed without `forget`,
    the copy stays for the recovery to put back. */
class RollbackJournal
{
public:
    /** Writes the copy of `oldBytes` beside `target`. On failure isOpen() is false and `error`
        holds the system's error (EEXIST: another writer's copy is there). */
    RollbackJournal (const Location& target, const juce::MemoryBlock& oldBytes, int& error);

    bool isOpen() const noexcept { return fd.isOpen(); }

    /** The file is as it should stay: the copy goes. False when it could not be removed (it
        stays for the recovery, which would put the old bytes back). */
    bool forget();

    enum class Recovery
    {
        none,      ///< no copy: nothing was left unfinished
        restored,  ///< the old bytes are back and the copy is gone
        busy,      ///< a live writer holds the copy (or the file)
        failed     ///< the copy stays: the file could not be written
    };

    /** Puts back the old bytes of `target` when a dead writer left a copy of them. `fileLocked`:
        the caller holds the file's lock already (a writer about to write it). */
    static Recovery recover (const Location& target, bool fileLocked);

    static std::string pathFor (const Location& target);

private:
    Descriptor fd;
    std::string path, folder;

    JUCE_DECLARE_NON_COPYABLE (RollbackJournal)
};
} // namespace quenlor::platform::posix
#endif
