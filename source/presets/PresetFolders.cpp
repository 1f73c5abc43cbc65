#include "presets/PresetFolders.h"

#include "platform/DataFolder.h"
#include "platform/FileReading.h"
#include "platform/ModuleResources.h"
#include "presets/PresetFiles.h"
#include "presets/PresetIds.h"
#include "presets/UntrustedXml.h"

namespace quenlor
{
namespace
{
bool isSettingsFile (const juce::File& file)
{
    // File's own comparison follows the platform's letter-case rules for file names.
    return file == file.getSiblingFile (presetIds::settingsFileName);
}

/** The longest new file name, in UTF-8 bytes, before its number and extension. File systems
    take 255 bytes per name, and a safe write first goes to a temporary file whose name adds
    "_temp" and up to eight hex digits; createLegalFileName counts characters, which can take
    up to four bytes each. */
constexpr size_t maxFileNameBytes = 200;

/** The longest start of `text`, in whole characters, that takes at most `maxBytes` of UTF-8. */
juce::String withinUtf8Bytes (const juce::String& text, size_t maxBytes)
{
    size_t bytes = 0;
    int characters = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++characters)
    {
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());

        if (bytes > maxBytes)
            return text.substring (0, characters);
    }

    return text;
}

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

bool folderHoldsPresetFiles (const juce::File& folder)
{
    for (const auto& file : findPresetFileCandidates (folder))
    {
        // A pipe or a device is never opened for a blocking read, and is no file of presets.
        const auto read = platform::readRegularFile (file, (size_t) maxPresetFileBytes);

        // Too large to be the settings; not worth reading whole to find out more.
        if (read.status == platform::FileReadStatus::tooLarge)
            return true;

        if (! read.isWhole())
            continue;

        const auto document = parseUntrustedXml (read.bytes.getData(), read.bytes.getSize());

        if (document == nullptr || ! isSettingsDocument (*document))
            return true;
    }

    return false;
}

juce::String legalPresetFileName (const juce::String& name)
{
    // Path separators and drive colons are removed by createLegalFileName; a leading '~' would
    // make JUCE read the name as a home folder, and a leading '.' would hide the file or leave
    // a name of dots alone, so they go too, with the blanks that pasted control characters and
    // the removals leave at the ends.
    const auto legal = juce::File::createLegalFileName (withBlanksForControlCharacters (name));
    return withinUtf8Bytes (legal.trimCharactersAtStart (" ~."), maxFileNameBytes).trimEnd();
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
    const auto legalName = legalPresetFileName (name);

    auto file = folder.getNonexistentChildFile (legalName, presetIds::fileExtension, true);

    if (isSettingsFile (file))
        file = folder.getNonexistentChildFile (legalName + "(2)", presetIds::fileExtension, true);

    if (file.getParentDirectory() != folder)
        return {};

    return file;
}
} // namespace quenlor
