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

struct NaturalFileOrder
{
    static int compareElements (const juce::File& first, const juce::File& second)
    {
        const auto& a = first.getFullPathName();
        const auto& b = second.getFullPathName();

        if (const auto natural = a.compareNatural (b, false); natural != 0)
            return natural;

        return a.compare (b);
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
    // make JUCE read the name as a home folder, so it goes too.
    return withinUtf8Bytes (juce::File::createLegalFileName (name).trimCharactersAtStart ("~"), maxFileNameBytes);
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
