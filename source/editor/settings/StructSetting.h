#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

/** One row of the interface settings table: the ID written into "Settings.xml", the name
    written as the element's text, the documented range (not enforced by the file), the
    default used when the file lacks the row, and a one-line description. */
struct StructSettingDef
{
    char id[16];
    char name[64];
    int32_t min;
    int32_t max;
    int32_t defaultValue;
    char description[256];
};

/** The interface settings, in table order. */
namespace setting
{
enum Index : int
{
    showToolTips = 0,   // "glb_stt": kept and written back; tooltips are always on
    windowWidth,        // "glb_wsz": editor width when it is created
    darkColours,        // "glb_col": 1 for the dark scheme
    snap,               // "glb_snp": 1 when the snap switch starts on
    arpView,            // "glb_arp": 1 when the arpeggiator view starts open
    xPadTarget,         // "glb_xdo": X target of the XY pad, 1 to 6
    count
};
} // namespace setting

inline constexpr StructSettingDef settingTable[] = {
    { "glb_stt", "Show Tool Tips",   0,    1,    1,    "Show tooltips like this on all UI controls" },
    { "glb_wsz", "Window Width",     600,  1920, 1165, "Change the UI size" },
    { "glb_col", "Set Colours",      0,    1,    1,    "Switch the appearance" },
    { "glb_snp", "Set Snap",         0,    1,    1,    "Switch the snap" },
    { "glb_arp", "Set ArpView",      0,    1,    0,    "Switch the arp edit" },
    { "glb_xdo", "Set X Pad Target", 1,    6,    1,    "Set Parameter linked to X in 2D Pad" },
};

inline constexpr int numSettings = (int) (sizeof (settingTable) / sizeof (settingTable[0]));
static_assert (numSettings == setting::count);

/** The per-user interface settings: the folder of "Settings.xml" (empty: no file) and one
    value per row of settingTable. */
struct StructSetting
{
    juce::String folder;
    std::array<int32_t, numSettings> values { defaultSettingValues() };

    /** The values as loadGlobalSettings found them: a save writes only the settings that
        differ from these as the panel shows them (none loaded: every setting). */
    std::optional<std::array<int32_t, numSettings>> loadedValues;

    static constexpr std::array<int32_t, numSettings> defaultSettingValues()
    {
        std::array<int32_t, numSettings> defaults {};

        for (int i = 0; i < numSettings; ++i)
            defaults[(size_t) i] = settingTable[i].defaultValue;

        return defaults;
    }
};

/** A stored value as the panel takes it: a switch is on only at 1, the width lies within the
    editor's limits, and an X target outside 1 to 6 is the first. Two values the panel shows
    alike are the same setting. */
int32_t settingAsShown (int row, int32_t value) noexcept;

/** The settings file inside a folder. */
juce::File getSettingsFile (const juce::String& folder);

/** The settings take a few hundred bytes; a larger file is no settings file of ours. */
inline constexpr size_t maxSettingsFileBytes = 64 * 1024;

/** Reads "Settings.xml" from the record's folder into its values and notes them as loaded.
    False, with the values untouched, when the folder is empty; otherwise the values start from
    the table's defaults and every SETTING element with a known ID (case-sensitive; a later one
    wins) overwrites its row. A missing, unreadable or oversized file, one that is no regular
    file (a pipe is never waited on), or one with another root, leaves the defaults. */
bool loadGlobalSettings (StructSetting& settings);

/** Writes the settings this record changed since they were loaded (compared as the panel
    shows them) onto "Settings.xml" in its folder, creating the folder when it is missing. The
    file is read again under a lock at the save, so that the settings another instance changed
    and saved meanwhile stay as it left them; the result holds every row in table order. Nothing
    is written when no setting changed, or when the file already holds the changes. A link stays
    a link and the file it leads to gets the settings; the file is replaced whole or not at all.
    True when the file holds this record's changes (written now or unchanged); false when the
    folder is empty or the file cannot be read or written. */
bool saveGlobalSettings (const StructSetting& settings);
