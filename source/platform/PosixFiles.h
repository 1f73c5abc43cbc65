#pragma once

// The system calls that the writer, the reader and the recovery of unfinished writes share.
// Inside the platform layer only.

#include <juce_core/juce_core.h>

#if ! JUCE_WINDOWS
 #include <string>
 #include <utility>
 #include <vector>

 #include <sys/stat.h>
 #include <sys/types.h>
 #include <unistd.h>

namespace quenlor::platform::posix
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

    /** Closes the descriptor; errno stays what it was, so that a failure can still be told. */
    void reset() noexcept;

private:
    int fd;

    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};

/** A name split as the system calls take it. */
struct Location
{
    explicit Location (const juce::File& file);

    /** A name of a folder's listing (JUCE would read a name that starts with '~' as a path in
        the home folder). */
    Location (const std::string& folderPath, const std::string& fileName);

    std::string besideIt (const juce::String& hiddenName) const { return folder + "/" + hiddenName.toStdString(); }

    std::string folder;
    juce::String name;
    std::string full;
};

bool sameFile (const struct stat& a, const struct stat& b) noexcept;

/** Same file, same size, same modification time: nothing wrote it in between, as far as the
    file system can tell (two writes within one tick of its clock look alike). */
bool untouched (const struct stat& a, const struct stat& b) noexcept;

/** Whether the name still leads to the file that is open (no link is followed). */
bool stillNamed (const std::string& path, int fd);

/** Reads the first `size` bytes; false (with errno) when a read fails or the file is shorter. */
bool readAll (int fd, size_t size, juce::MemoryBlock& bytes);

/** Reads the whole of a regular file as it is now. */
bool readWhole (int fd, juce::MemoryBlock& bytes);

/** Makes `content` the whole file, checks that it all got there and syncs it; false with errno
    set when any step fails. */
bool writeWhole (int fd, const juce::MemoryBlock& content);

/** Writes every byte at the start of the file; false with errno set when a write fails. */
bool writeAll (int fd, const void* data, size_t size);

bool hasSize (int fd, size_t size);

/** Makes a rename, a new name or a removed one in the folder last through a power cut. Some
    file systems cannot sync a folder; the name is then as safe as they make it. */
void syncFolder (const std::string& folder);

/** The file's mode allows writing and this process may write it. A file whose mode has no
    write bit counts as read-only even for a user whom the system would let write it anyway. */
bool isWritable (const char* path, const struct stat& info);

/** Takes the advisory lock of an open file without waiting. False only when another open file
    holds it; a file system that keeps no locks (some network and user-space ones) leaves the
    file unlocked, and true is returned. */
bool lockWithoutWaiting (int fd);

/** Creates a hidden file and locks it, so that no other writer takes it for one left by a
    program that died. An empty descriptor with `error` EEXIST when the name is taken, or when
    another writer took the new file for a left-over one in the instant before it was locked
    (a new name then serves); any other `error` is a failure. On a file system without locks
    the file is still this writer's own. */
Descriptor createLocked (const std::string& path, mode_t mode, int& error);

/** Removes a hidden file whose writer is gone (nobody holds its lock). False when a live
    writer has it, when the file system cannot tell, or when it is not one of ours to remove. */
bool removeIfLeftOver (const std::string& path);

/** Whether the process may write a file of `bytes` bytes: a limit on file sizes (ulimit -f)
    ends the program with SIGXFSZ at the first byte past it, or fails the write. */
bool withinFileSizeLimit (juce::uint64 bytes);

/** The names in a folder (without "." and ".."), read without looking at any of them. */
std::vector<std::string> namesIn (const std::string& folder);
} // namespace quenlor::platform::posix
#endif
