#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

namespace nemora::test
{
/** What the system says of a name: enough to tell whether anything wrote it (a write through
    a new file moved over the name changes the inode, one in place the times). */
struct NameState
{
    juce::MemoryBlock bytes;
    struct stat info {};
    bool isLink = false;

    static NameState of (const juce::File& file)
    {
        NameState state;
        struct stat own {};
        state.isLink = lstat (file.getFullPathName().toRawUTF8(), &own) == 0 && S_ISLNK (own.st_mode);
        stat (file.getFullPathName().toRawUTF8(), &state.info);

        if (S_ISREG (state.info.st_mode))
            file.loadFileAsData (state.bytes);

        return state;
    }

    bool isUntouchedSince (const NameState& before) const
    {
        return bytes == before.bytes && isLink == before.isLink && info.st_ino == before.info.st_ino
            && info.st_mode == before.info.st_mode && info.st_nlink == before.info.st_nlink
            && info.st_mtim.tv_sec == before.info.st_mtim.tv_sec && info.st_mtim.tv_nsec == before.info.st_mtim.tv_nsec;
    }
};

/** The value of a setting in a "Settings.xml", or -99999 when it has none. */
inline int storedSetting (const juce::File& settingsFile, const char* id)
{
    if (auto root = juce::parseXML (settingsFile))
        for (auto* element : root->getChildWithTagNameIterator ("SETTING"))
            if (element->getStringAttribute ("ID") == id)
                return element->getIntAttribute ("Value");

    return -99999;
}
} // namespace nemora::test
