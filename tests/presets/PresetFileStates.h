#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace nemora::test
{
/** One name in a folder as the system sees it: its bytes and size (through a link), its mode,
    owner, group, kind and number of names, the file it is (inode and modification time, so
    that a rewrite with the same bytes still shows) and, for a symbolic link, where it points. */
struct FileState
{
    juce::MemoryBlock bytes;
    long long size = -1;
    unsigned mode = 0;
    unsigned kind = 0;        // S_IFMT of the name itself: a link stays a link
    unsigned uid = 0, gid = 0;
    unsigned long links = 0;
    unsigned long long inode = 0;
    long long modifiedNs = 0;
    bool isLink = false;
    juce::String linkTarget;

    bool operator== (const FileState& other) const
    {
        return bytes == other.bytes && size == other.size && mode == other.mode && kind == other.kind
            && uid == other.uid && gid == other.gid && links == other.links && inode == other.inode
            && modifiedNs == other.modifiedNs && isLink == other.isLink && linkTarget == other.linkTarget;
    }

    bool operator!= (const FileState& other) const { return ! operator== (other); }
};

inline void PrintTo (const FileState& s, std::ostream* os)
{
    *os << "{ " << s.bytes.getSize() << " bytes, size " << s.size << ", mode " << std::oct << s.mode << ", kind "
        << s.kind << std::dec << ", owner " << s.uid << ":" << s.gid << ", " << s.links << " names, inode " << s.inode
        << ", modified " << s.modifiedNs << (s.isLink ? ", link to " + s.linkTarget.toStdString() : std::string())
        << " }";
}

inline FileState stateOf (const juce::File& file)
{
    FileState state;
    struct stat own {};

    if (lstat (file.getFullPathName().toRawUTF8(), &own) != 0)
        return state;

    state.kind = own.st_mode & S_IFMT;
    state.isLink = S_ISLNK (own.st_mode);

    if (state.isLink)
    {
        char target[4096] {};
        const auto length = readlink (file.getFullPathName().toRawUTF8(), target, sizeof (target) - 1);
        state.linkTarget = juce::String::fromUTF8 (target, (int) juce::jmax ((ssize_t) 0, length));
    }

    struct stat info {};
    if (stat (file.getFullPathName().toRawUTF8(), &info) == 0)
    {
        state.mode = info.st_mode & 07777;
        state.size = (long long) info.st_size;
        state.uid = info.st_uid;
        state.gid = info.st_gid;
        state.links = (unsigned long) info.st_nlink;
        state.inode = (unsigned long long) info.st_ino;
        state.modifiedNs = (long long) info.st_mtim.tv_sec * 1000000000ll + info.st_mtim.tv_nsec;

        // Only a regular file is read: a pipe would block and a device never ends.
        if (S_ISREG (info.st_mode))
            file.loadFileAsData (state.bytes);
    }

    return state;
}

/** Every name directly in a folder with its state, by file name. */
inline std::map<juce::String, FileState> statesOf (const juce::File& folder)
{
    std::map<juce::String, FileState> states;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        states.emplace (file.getFileName(), stateOf (file));

    return states;
}

inline void setMode (const juce::File& file, unsigned mode)
{
    chmod (file.getFullPathName().toRawUTF8(), mode);
}

inline bool makeLink (const juce::File& link, const juce::File& target)
{
    return symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

/** A preset file whose NOTES hold `notesBytes` characters, written straight to disk. */
inline juce::File writePresetWithLongNotes (const juce::File& file, const juce::String& name, size_t notesBytes)
{
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Nemora>\r\n  <PROGRAM NAME=\"" << name
        << "\" TYPE=\"Long\" AUTHOR=\"Anna\"/>\r\n  <PARAM id=\"ps1\" value=\"0.7\"/>\r\n  <NOTES TEXT=\"";

    juce::MemoryBlock chunk (1 << 20);
    chunk.fillWith ('n');

    for (size_t written = 0; written < notesBytes; written += chunk.getSize())
        out.write (chunk.getData(), juce::jmin (chunk.getSize(), notesBytes - written));

    out << "\"/>\r\n</Nemora>\r\n";
    return file;
}
} // namespace nemora::test
