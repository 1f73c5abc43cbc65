#include "presets/PresetFolders.h"

#include "platform/DataFolder.h"
#include "platform/FileJournal.h"
#include "platform/FileKind.h"
#include "platform/FileNames.h"
#include "platform/FileReading.h"
#include "platform/FileWriting.h"
#include "platform/ModuleResources.h"
#include "presets/PresetFiles.h"
#include "presets/PresetIds.h"

namespace quenlor
{
namespace
{
bool isSettingsFile (const juce::File& file)
{
    // File's own comparison follows the platform's letter-case rules for file names.
    return file == file.getSiblingFile (presetIds::settingsFileName);
}

/** The longest new file name, in UTF-8 bytes, before its number and extension: file systems
    take 255 bytes per name. createLegalFileName counts characters, which can take up to four
    bytes each. (The hidden files that a write keeps beside a file cut its name themselves.) */
constexpr size_t maxFileNameBytes = 200;

/** A bound on the numbers tried for a free name, far above any real folder's count. */
constexpr int maxNumberedNames = 10000;

/** Control characters (C0, DEL and C1) and the line and paragraph separators: in a file name
    they are invisible or break listings, so each becomes a blank. */
bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

juce::String withBlanksForControlCharacters (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result += isControlCharacter (c) ? juce::juce_wchar (' ') : c;
    }

    return result;
}

struct NaturalFileOrder
{
    static int compareElements (const juce::File& first, const juce::File& second)
    {
        return comparePresetFileOrder (first, second);
    }
};
} // namespace

juce::File getProductDataFolder()
{
    return platform::getProductDataFolder ("Nemora");
}

juce::File getFactoryPresetsFolderFor (const juce::File& moduleFile)
{
    return platform::getModuleResourcesFolder (moduleFile).getChildFile ("Presets").getChildFile ("Factory");
}

juce::File getFactoryPresetsFolder()
{
    return getFactoryPresetsFolderFor (platform::getRunningModuleFile());
}

int comparePresetFileOrder (const juce::File& first, const juce::File& second)
{
    const auto& a = first.getFullPathName();
    const auto& b = second.getFullPathName();

    if (const auto natural = a.compareNatural (b, false); natural != 0)
        return natural;

    return a.compare (b);
}

juce::Array<juce::File> findPresetFileCandidates (const juce::File& folder)
{
    // Writes that a crash cut off are put back before the folder is listed.
    platform::recoverUnfinishedWrites (folder);

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*" + presetIds::fileExtension);
    files.removeIf ([] (const juce::File& file) { return isSettingsFile (file); });

    NaturalFileOrder order;
    files.sort (order);
    return files;
}

bool isSettingsDocument (const juce::XmlElement& documentElement)
{
    return documentElement.getTagName().equalsIgnoreCase (presetIds::settingsRootTag);
}

bool folderHoldsPresetEntries (const juce::File& folder)
{
    const auto ignoreCase = ! juce::File::areFileNamesCaseSensitive();

    for (const auto& name : platform::namesInFolder (folder))
        if (name.matchesWildcard ("*" + presetIds::fileExtension, ignoreCase) && ! isSettingsFile (folder.getChildFile (name)))
            return true;

    return false;
}

namespace
{
/** Copies the files of `from` into `to`, sub-folders too, each created exclusively: a name that
    is taken (whatever holds it) keeps what it holds. */
void copyWithoutReplacing (const juce::File& from, const juce::File& to)
{
    for (const auto& entry : juce::RangedDirectoryIterator (from, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto source = entry.getFile();
        const auto target = to.getChildFile (source.getFileName());

        if (entry.isDirectory())
        {
            if (! platform::isNameTaken (target))
                target.createDirectory();

            if (target.isDirectory() && ! target.isSymbolicLink())
                copyWithoutReplacing (source, target);

            continue;
        }

        if (const auto read = platform::readRegularFile (source, (size_t) maxPresetFileBytes); read.isWhole())
            platform::createFileExclusively (target, read.bytes);
    }
}
} // namespace

void seedWithFactoryPresets (const juce::File& factoryFolder, const juce::File& folder)
{
    if (factoryFolder.isDirectory() && ! folderHoldsPresetEntries (folder))
        copyWithoutReplacing (factoryFolder, folder);
}

juce::String legalPresetFileName (const juce::String& name)
{
    // Path separators and drive colons are removed by createLegalFileName; a leading '~' would
    // make JUCE read the name as a home folder, and a leading '.' would hide the file or leave
    // a name of dots alone, so they go too, with the blanks that pasted control characters and
    // the removals leave at the ends.
    const auto legal = juce::File::createLegalFileName (withBlanksForControlCharacters (name));
    return platform::withinUtf8Bytes (legal.trimCharactersAtStart (" ~."), maxFileNameBytes).trimEnd();
}

juce::String whyPresetNameIsRefused (const juce::String& name)
{
    if (name.trim().isEmpty())
        return "A preset needs a name";

    if (legalPresetFileName (name).isEmpty())
        return "This name makes no file name: add a letter or a digit";

    return {};
}

juce::File getNewPresetFile (const juce::File& folder, const juce::String& name)
{
    auto prefix = legalPresetFileName (name);
    const auto& suffix = presetIds::fileExtension;

    // Anything holds its name: a link that leads nowhere, a pipe, a folder. Numbered as JUCE
    // numbers a file: "Pad(2)", and a name that already ends in "(n)" goes on from n.
    const auto isFree = [] (const juce::File& file) { return ! platform::isNameTaken (file) && ! isSettingsFile (file); };

    auto file = folder.getChildFile (prefix + suffix);
    int number = 1;

    if (! isFree (file) && prefix.trim().endsWithChar (')'))
    {
        const auto open = prefix.lastIndexOfChar ('(');
        const auto close = prefix.lastIndexOfChar (')');

        if (open > 0 && close > open && prefix.substring (open + 1, close).containsOnly ("0123456789"))
        {
            number = prefix.substring (open + 1, close).getIntValue();
            prefix = prefix.substring (0, open);
        }
    }

    for (int tries = 0; ! isFree (file); ++tries)
    {
        if (tries == maxNumberedNames)
            return {};

        file = folder.getChildFile (prefix + "(" + juce::String (++number) + ")" + suffix);
    }

    if (file.getParentDirectory() != folder)
        return {};

    return file;
}
} // namespace quenlor
