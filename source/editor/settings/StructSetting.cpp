#include "editor/settings/StructSetting.h"

#include "platform/FileUpdate.h"
#include "presets/UntrustedXml.h"

#include <algorithm>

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

juce::MemoryBlock settingsText (const std::array<int32_t, numSettings>& values)
{
    juce::XmlElement root (rootTag);

    for (int row = 0; row < numSettings; ++row)
    {
        auto* element = root.createNewChildElement (settingTag);
        element->setAttribute ("ID", settingTable[row].id);
        element->setAttribute ("Value", (int) values[(size_t) row]);
        element->addTextElement (settingTable[row].name);
    }

    juce::MemoryOutputStream text;
    root.writeTo (text, {});
    return text.getMemoryBlock();
}

/** Every known SETTING of a settings file's bytes into `values`. The file is the user's to
    edit: it is read with the parser guards used for presets, so that a damaged file falls
    back to the defaults. */
void readSettings (const quenlor::platform::FileRead& file, std::array<int32_t, numSettings>& values)
{
    if (! file.isWhole())
        return;

    const auto root = quenlor::parseUntrustedXml (file.bytes.getData(), file.bytes.getSize());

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

/** The rows whose value the panel would show otherwise than the file did when it was loaded. */
std::array<bool, numSettings> changedRows (const StructSetting& settings)
{
    std::array<bool, numSettings> changed {};

    for (int row = 0; row < numSettings; ++row)
    {
        const auto index = (size_t) row;
        changed[index] = ! settings.loadedValues.has_value()
                      || settingAsShown (row, settings.values[index]) != settingAsShown (row, (*settings.loadedValues)[index]);
    }

    return changed;
}
} // namespace

int32_t settingAsShown (int row, int32_t value) noexcept
{
    const auto& def = settingTable[row];

    switch (row)
    {
        case setting::windowWidth:
            return juce::jlimit (def.min, def.max, value);

        case setting::darkColours:
        case setting::snap:
        case setting::arpView:
            return value == 1 ? 1 : 0;

        case setting::xPadTarget:
            return value >= def.min && value <= def.max ? value : def.min;

        default:
            return value;
    }
}

juce::File getSettingsFile (const juce::String& folder)
{
    return juce::File (folder).getChildFile (settingsFileName);
}

bool loadGlobalSettings (StructSetting& settings)
{
    if (settings.folder.isEmpty())
        return false;

    // A pipe or a device is never waited on, and an oversized file is no settings file.
    settings.values = StructSetting::defaultSettingValues();
    readSettings (quenlor::platform::readRegularFile (getSettingsFile (settings.folder), maxSettingsFileBytes), settings.values);
    settings.loadedValues = settings.values;
    return true;
}

bool saveGlobalSettings (const StructSetting& settings)
{
    if (settings.folder.isEmpty())
        return false;

    // Nothing changed: the file, whatever form it has, is left alone.
    const auto changed = changedRows (settings);

    if (std::none_of (changed.begin(), changed.end(), [] (bool c) { return c; }))
        return true;

    const auto file = getSettingsFile (settings.folder);

    if (! file.getParentDirectory().createDirectory())
        return false;

    // Another instance may have saved its own changes since this one loaded the file: those
    // stay, and only this instance's changes are written over them.
    const auto status = quenlor::platform::updateFileContent (file, maxSettingsFileBytes, [&] (const quenlor::platform::FileRead& now)
    {
        auto merged = StructSetting::defaultSettingValues();
        readSettings (now, merged);

        for (size_t row = 0; row < changed.size(); ++row)
            if (changed[row])
                merged[row] = settings.values[row];

        return settingsText (merged);
    });

    return status == quenlor::platform::FileWriteStatus::written;
}
