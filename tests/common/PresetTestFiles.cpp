/*
 * Writes preset files for tests and reads folders back. writeTestPreset turns a TestPreset into
 * XML in a fixed child order. snapshotFolder records every file's bytes, so a test can compare one
 * folder before and after an action.
 */
#include "common/PresetTestFiles.h"

#include "presets/PresetFolders.h"

namespace nemora::test
{
juce::File makeProductFolder()
{
    auto folder = quenlor::getProductDataFolder();
    folder.createDirectory();
    return folder;
}

juce::File writeTestPreset (const juce::File& folder, const juce::String& fileName, const TestPreset& preset)
{
    juce::XmlElement root (preset.rootTag);

    auto* program = root.createNewChildElement ("PROGRAM");
    program->setAttribute ("NAME", preset.name);
    program->setAttribute ("TYPE", preset.type);
    program->setAttribute ("AUTHOR", preset.author);

    // Values are written in the order they were added, duplicates included, so a file can carry
    // repeated or unknown ids.
    for (const auto& [id, value] : preset.values)
    {
        auto* parameter = root.createNewChildElement ("PARAM");
        parameter->setAttribute ("id", id);
        parameter->setAttribute ("value", value);
    }

    root.createNewChildElement ("NOTES")->setAttribute ("TEXT", preset.notes);

    const auto file = folder.getChildFile (fileName);
    // fileName may contain subfolders, so its parent directory is created before writing.
    file.getParentDirectory().createDirectory();
    root.writeTo (file);
    return file;
}

FolderSnapshot snapshotFolder (const juce::File& folder)
{
    FolderSnapshot snapshot;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        // Keys relative to the folder let snapshots taken of the same folder at different times
        // compare entry by entry.
        snapshot.emplace (file.getRelativePathFrom (folder), std::move (bytes));
    }

    return snapshot;
}
} // namespace nemora::test
