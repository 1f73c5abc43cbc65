#include "presets/PresetIds.h"
#include "presets/PresetManager.h"

#include <algorithm>
#include <utility>

// The list side of the manager: reading the folder, duplicate names, indexes, filter and
// selection.
namespace quenlor
{
namespace
{
/** Natural order of names ignoring letter case ("Pad 2" before "Pad 10", "apple" before
    "Banana"); names equal under it count as one. */
struct NaturalNameLess
{
    bool operator() (const juce::String& a, const juce::String& b) const
    {
        return a.compareNatural (b, false) < 0;
    }
};

juce::String numbered (const juce::String& name, std::uint64_t count)
{
    return name + " (" + juce::String (count) + ")";
}

template <typename Container>
juce::StringArray toStringArray (const Container& strings)
{
    juce::StringArray result;

    for (const auto& s : strings)
        result.add (s);

    return result;
}
} // namespace

void PresetManager::scanPresets()
{
    rescanPresets();
}

void PresetManager::rescanPresets()
{
    // The folder is looked up here: the thread must not read the environment while a caller
    // may change it.
    reader.read (getProductDataFolder(), std::exchange (factoryPresets, {}));
}

void PresetManager::showListing (PresetListing listing)
{
    current.preset = nullptr;
    clearIndexes();
    clearSelection();

    // Kept until the listeners are told, so that they can still see what the old entries were.
    const auto previous = std::move (presets);
    presets.clear();

    for (auto& [file, read] : listing.entries)
    {
        read.element->setTagName (stateType.toString());
        addPreset (*read.element, file, read.kind, read.content);
    }

    if (presets.empty())
        if (const auto xml = current.loadedState.createCopy().createXml())
            addPreset (*xml, {}, PresetFileKind::none, std::nullopt);

    reindex();
    onPresetsRescanned();
}

void PresetManager::addPreset (const juce::XmlElement& element, const juce::File& file, PresetFileKind kind,
                               const std::optional<platform::ContentStamp>& content)
{
    presets.push_back (std::make_unique<Preset> (element, file, kind, content));
}

void PresetManager::indexPreset (Preset& preset)
{
    preset.metadata.name = preset.ownName;

    // The stand-in entry names no preset on disk, so its name stays free for "save new".
    if (preset.kind != PresetFileKind::none)
    {
        auto& count = nameCounts[preset.ownName];
        ++count;

        // The number lives in the list only: the file and the entry's tree keep their NAME.
        if (count > 1)
            preset.metadata.name = numbered (preset.ownName, count);
    }

    authors.insert (preset.metadata.author);
    types.insert (preset.metadata.type);
    presetsByAuthor.emplace (preset.metadata.author, &preset);
    presetsByType.emplace (preset.metadata.type, &preset);
}

void PresetManager::clearIndexes()
{
    presetsByAuthor.clear();
    presetsByType.clear();
    filteredPresets.clear();
    authors.clear();
    types.clear();
    nameCounts.clear();
}

void PresetManager::reindex()
{
    clearIndexes();

    for (auto& preset : presets)
        indexPreset (*preset);

    visibleCount = presets.size();

    if (filter.has_value())
        setPresetFilter (*filter);
}

//==============================================================================
void PresetManager::setPresetFilter (const PresetFilter& newFilter)
{
    if (newFilter.isEmpty())
    {
        clearFilter();
        return;
    }

    std::map<juce::String, Preset*, NaturalNameLess> byName;

    const auto collect = [&byName] (const std::set<juce::String>& keys, const std::multimap<juce::String, Preset*>& index)
    {
        for (const auto& key : keys)
        {
            const auto [first, last] = index.equal_range (key);

            for (auto entry = first; entry != last; ++entry)
                byName.emplace (entry->second->metadata.name, entry->second);
        }
    };

    collect (newFilter.types, presetsByType);
    collect (newFilter.authors, presetsByAuthor);

    filteredPresets.clear();

    for (const auto& [name, preset] : byName)
        filteredPresets.push_back (preset);

    filter = newFilter;
    visibleCount = filteredPresets.size();
    clearSelection();
}

void PresetManager::clearFilter()
{
    filter.reset();
    visibleCount = presets.size();
    clearSelection();
}

std::vector<Preset*> PresetManager::getVisiblePresets() const
{
    if (filter.has_value())
        return filteredPresets;

    std::vector<Preset*> visible;
    visible.reserve (presets.size());

    for (const auto& preset : presets)
        visible.push_back (preset.get());

    return visible;
}

Preset* PresetManager::getVisiblePreset (size_t index) const
{
    if (index >= visibleCount)
        return nullptr;

    // The count can run ahead of the filtered list (a scan while a filter holds sets it to
    // every entry), so the list itself is checked too.
    if (filter.has_value())
        return index < filteredPresets.size() ? filteredPresets[index] : nullptr;

    return index < presets.size() ? presets[index].get() : nullptr;
}

//==============================================================================
void PresetManager::clearSelection()
{
    selectedIndex.reset();
    selection.removeProperty (presetIds::index, nullptr);
}

Preset* PresetManager::selectRow (size_t row)
{
    selectedIndex = row;
    selection.setProperty (presetIds::index, static_cast<int> (row), nullptr);
    return getVisiblePreset (row);
}

void PresetManager::loadPresetByIndex (size_t index)
{
    if (index < visibleCount)
        loadPreset (selectRow (index));
}

void PresetManager::loadPresetByPointer (const Preset* preset)
{
    if (isEntry (preset))
        loadPreset (preset);
}

Preset* PresetManager::selectPreviousPreset()
{
    if (visibleCount == 0)
        return nullptr;

    const auto row = (selectedIndex.has_value() && *selectedIndex != 0) ? *selectedIndex - 1 : visibleCount - 1;
    return selectRow (row);
}

Preset* PresetManager::selectNextPreset()
{
    if (visibleCount == 0)
        return nullptr;

    const auto row = (selectedIndex.has_value() && *selectedIndex + 1 < visibleCount) ? *selectedIndex + 1 : 0;
    return selectRow (row);
}

//==============================================================================
bool PresetManager::nameExists (const juce::String& name) const
{
    return nameCounts.find (name) != nameCounts.end();
}

juce::StringArray PresetManager::getTypes() const { return toStringArray (types); }
juce::StringArray PresetManager::getAuthors() const { return toStringArray (authors); }

Preset* PresetManager::findEntry (const Preset* preset) const
{
    if (preset == nullptr)
        return nullptr;

    const auto entry = std::find_if (presets.begin(), presets.end(), [preset] (const auto& e) { return e.get() == preset; });
    return entry != presets.end() ? entry->get() : nullptr;
}
} // namespace quenlor
