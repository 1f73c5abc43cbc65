#include "editor/settings/StructSetting.h"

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

    const auto file = getSettingsFile (settings.folder);

    if (! file.existsAsFile())
        return true;

    // The file is the user's to edit: read it with the parser guards used for presets, so
    // that a damaged file falls back to the defaults instead of hanging the editor.
    const auto root = quenlor::parseUntrustedXmlFile (file);

    if (root == nullptr || ! root->hasTagName (rootTag))
        return true;

    for (auto* child : root->getChildIterator())
    {
        if (! child->hasTagName (settingTag))
            continue;

        const auto row = findSettingRow (child->getStringAttribute ("ID"));

        if (row >= 0)
            settings.values[(size_t) row] = child->getIntAttribute ("Value");
    }

    return true;
}

bool saveGlobalSettings (const StructSetting& settings)
{
    if (settings.folder.isEmpty())
        return false;

    const auto file = getSettingsFile (settings.folder);

    if (! file.getParentDirectory().createDirectory())
        return false;

    // Written beside the old file and moved over it, so that a crash or a full disk in the
    // middle of the write leaves the old settings in place.
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        makeSettingsXml (settings)->writeTo (out, {});
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
