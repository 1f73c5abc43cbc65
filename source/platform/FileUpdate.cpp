#include "platform/FileUpdate.h"

#include "platform/FileKind.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

namespace quenlor::platform
{
namespace
{
#if ! JUCE_WINDOWS
/*  The lock is an flock on the folder that holds the file (after links), not on the file. The
    writer replaces the file by moving a new one over its name, so a lock on the file would stay
    on the old inode: a second program waiting for it would then read a file that is no longer
    there, or write beside a third that locked the new one. The folder keeps its inode across
    those moves, exists before the file does, and every path to the file (through whatever
    links) ends in it. Only updates take the lock; plain reads and other files' writes never
    wait for it, and writeFileContent takes none on the folder, so it is never asked for twice
    by one program. */
class FolderLock
{
public:
    enum class State
    {
        held,
        busy,       ///< another program kept it past the wait
        withoutLock ///< the folder could not be opened or keeps no locks
    };

    FolderLock (const juce::File& folder, int waitMs)
        : fd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd < 0)
            return;

        const auto start = juce::Time::getMillisecondCounter();

        for (;;)
        {
            if (flock (fd, LOCK_EX | LOCK_NB) == 0)
            {
                state = State::held;
                return;
            }

            if (errno == EINTR)
                continue;

            if (errno != EWOULDBLOCK && errno != EAGAIN)
                return;

            if ((int) (juce::Time::getMillisecondCounter() - start) >= waitMs)
            {
                state = State::busy;
                return;
            }

            juce::Thread::sleep (pollMs);
        }
    }

    // Closing the folder's descriptor releases the lock.
    ~FolderLock()
    {
        if (fd >= 0)
            ::close (fd);
    }

    State getState() const noexcept { return state; }

private:
    static constexpr int pollMs = 5;

    int fd;
    State state = State::withoutLock;

    JUCE_DECLARE_NON_COPYABLE (FolderLock)
};
#endif
} // namespace

FileWriteStatus updateFileContent (const juce::File& file, size_t maxBytes, const FileUpdater& update)
{
    const auto resolved = resolveLinks (file);

    if (resolved == juce::File())
        return FileWriteStatus::failed;

   #if ! JUCE_WINDOWS
    const FolderLock lock (resolved.getParentDirectory(), fileUpdateLockWaitMs);

    if (lock.getState() == FolderLock::State::busy)
        return FileWriteStatus::busy;
   #endif

    const auto now = readRegularFile (resolved, maxBytes);

    if (now.status == FileReadStatus::notRegular)
        return FileWriteStatus::notRegular;

    if (now.status == FileReadStatus::failed)
        return FileWriteStatus::failed;

    const auto content = update (now);

    if (now.isWhole() && content == now.bytes)
        return FileWriteStatus::written;

    return writeFileContent (resolved, content);
}
} // namespace quenlor::platform
