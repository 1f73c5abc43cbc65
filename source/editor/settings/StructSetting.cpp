#include "editor/settings/StructSetting.h"

#include "platform/FileWriting.h"
#include "presets/UntrustedXml.h"

namespace
{
constexpr const char* settingsFileName = "Settings.xml";
constexpr const char* rootTag = "ALLSETTINGS";
constexpr const char* settingTag = "SETTING";

/** The table row whose ID is exactly `id`, or -1. */
int findSettingRow (const juce::String& id)
{
    for (int row = 0; row < numSettings; ++row)
        if (id == settingTable[row].id)
            return row;

    return -1;
}

std::unique_ptr<juce::XmlElement> makeSettingsXml (const StructSetting& settings)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);

    for (int row = 0; row < numSettings; ++row)
    {
        auto* element = root->createNewChildElement (settingTag);
        element->setAttribute ("ID", settingTable[row].id);
        element->setAttribute ("Value", (int) settings.values[(size_t) row]);
        element->addTextElement (settingTable[row].name);
    }

    return root;
}
/** Every known SETTING of the file into `values`. The file is the user's to edit: it is read
    without waiting on it and with the parser guards used for presets, so that a damaged file,
    a pipe or a device falls back to the defaults instead of hanging the editor. */
void readSettingsFile (const juce::File& file, std::array<int32_t, numSettings>& values)
{
    const auto root = quenlor::parseUntrustedXmlFile (file, maxSettingsFileBytes);

    if (root == nullptr || ! root->hasTagName (rootTag))
        return;

    for (auto* child : root->getChildIterator())
    {
        if (! child->hasTagName (settingTag))
            continue;

        const auto row = findSettingRow (child->getStringAttribute ("ID"));

        if (row >= 0)
            values[(size_t) row] = child->getIntAttribute ("Value");
    }
}
} // namespace

juce::File getSettingsFile (const juce::String& folder)
{
    return juce::File (folder).getChildFile (settingsFileName);
}

bool loadGlobalSettings (StructSetting& settings)
{
    if (settings.folder.isEmpty())
        return false;

    settings.values = StructSetting::defaultSettingValues();
    readSettingsFile (getSettingsFile (settings.folder), settings.values);
    settings.loadedValues = settings.values;
    return true;
}

bool saveGlobalSettings (const StructSetting& settings)
{
    if (settings.folder.isEmpty())
        return false;

    // Nothing changed: the file, whatever form it has, is left alone.
    if (settings.loadedValues.has_value() && *settings.loadedValues == settings.values)
        return true;

    const auto file = getSettingsFile (settings.folder);

    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::MemoryOutputStream text;
    makeSettingsXml (settings)->writeTo (text, {});

    return quenlor::platform::writeFileContent (file, text.getMemoryBlock()) == quenlor::platform::FileWriteStatus::written;
}
