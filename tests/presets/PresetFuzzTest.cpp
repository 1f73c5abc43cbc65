#include "PresetFixture.h"

#include "common/ParameterChecks.h"

namespace nemora::test
{
namespace
{
/** Damaged preset files: every truncation of a real one, random bytes and random edits. Each is
    scanned alone; a file that does not parse is skipped and left as it was, one that parses
    loads to usable parameter values, and nothing crashes or reports. */
class PresetFuzz : public PresetFixture
{
protected:
    juce::MemoryBlock validPreset;
    juce::Random random { 20240611 };

    void SetUp() override
    {
        startProcessor();

        for (int i = 0; i < numParameters; ++i)
            setValue (parameterTable[i].id, parameterTable[i].max);

        manager().savePresetAs ({ "Source", "Pad", "Anna", "notes with <markup> & \"quotes\"" }, "source");
        const auto file = folder.getChildFile ("source.xml");
        ASSERT_TRUE (file.loadFileAsData (validPreset));
        file.deleteFile();
        clearRecordedReports();
    }

    /** Scans a folder that holds only this file; returns whether the file made an entry. */
    bool scanAlone (const void* data, size_t size)
    {
        SCOPED_TRACE (testing::Message() << "input of " << size << " bytes");
        const auto file = folder.getChildFile ("fuzz.xml");
        file.replaceWithData (data, size);

        manager().rescanPresets();

        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_EQ (after, juce::MemoryBlock (data, size)) << "a lone file is never rewritten";

        EXPECT_EQ (manager().getPresets().size(), 1u);

        manager().loadPresetByIndex (0);
        expectUsableParameterValues (*processor);
        EXPECT_TRUE (recordedReports().isEmpty());
        return manager().getPresets()[0]->file == file;
    }
};

TEST_F (PresetFuzz, EveryTruncationOfAPresetFileIsSkipped)
{
    // Cutting the final line end leaves the document whole.
    const auto wholeDocument = validPreset.toString().trimEnd().getNumBytesAsUTF8();

    for (size_t length = 0; length <= validPreset.getSize(); ++length)
        EXPECT_EQ (scanAlone (validPreset.getData(), length), length >= wholeDocument) << length;
}

TEST_F (PresetFuzz, RandomBytes)
{
    for (int round = 0; round < 300; ++round)
    {
        juce::MemoryBlock bytes ((size_t) random.nextInt (4000));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());
        EXPECT_FALSE (scanAlone (bytes.getData(), bytes.getSize()));
    }
}

TEST_F (PresetFuzz, RandomEditsOfAPresetFile)
{
    const char replacements[] = { '<', '>', '"', '/', '=', ' ', '&', '!', '?', '-', 'e', '9', '.', 0, '\xff' };

    for (int round = 0; round < 500; ++round)
    {
        auto bytes = validPreset;
        auto* data = static_cast<char*> (bytes.getData());

        for (int edit = 1 + random.nextInt (8); --edit >= 0;)
            data[random.nextInt ((int) bytes.getSize())] = replacements[random.nextInt ((int) std::size (replacements))];

        scanAlone (bytes.getData(), bytes.getSize());
    }
}

TEST_F (PresetFuzz, AFolderOfDamagedFilesScansAndLoadsEveryEntry)
{
    for (int i = 0; i < 40; ++i)
    {
        const auto length = (size_t) random.nextInt ((int) validPreset.getSize() + 1);
        folder.getChildFile ("damaged " + juce::String (i) + ".xml").replaceWithData (validPreset.getData(), length);
    }

    manager().rescanPresets();

    for (size_t i = 0; i < manager().getVisibleCount(); ++i)
    {
        manager().loadPresetByIndex (i);
        expectUsableParameterValues (*processor);
    }

    EXPECT_TRUE (recordedReports().isEmpty());
}
} // namespace
} // namespace nemora::test
