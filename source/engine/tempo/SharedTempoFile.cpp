/*
 * Keeps one tempo as text in a file of the maker's data folder: format makes the two-decimal text,
 * write replaces the file's content with it, create adds it only where no file exists yet, and
 * read parses the file's start back to a float or gives fallbackBpm.
 */
#include "engine/tempo/SharedTempoFile.h"

#include "platform/DataFolder.h"
#include "platform/FileKind.h"
#include "platform/FileReading.h"
#include "platform/FileWriting.h"

#include <cmath>

juce::File SharedTempoFile::getFile()
{
    return quenlor::platform::getMakerDataFolder().getChildFile ("internalBPMShared.txt");
}

juce::String SharedTempoFile::format (float bpm)
{
    return juce::String (bpm, 2);
}

namespace
{
juce::MemoryBlock fileBytes (float bpm)
{
    const auto text = SharedTempoFile::format (bpm);
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}
} // namespace

bool SharedTempoFile::write (const juce::File& file, float bpm)
{
    return quenlor::platform::writeFileContent (file, fileBytes (bpm)) == quenlor::platform::FileWriteStatus::written;
}

bool SharedTempoFile::create (const juce::File& file, float bpm)
{
    const auto resolved = quenlor::platform::resolveLinks (file);

    // A link that resolves to no file leaves nothing to create.
    if (resolved == juce::File())
        return false;

    const auto status = quenlor::platform::createFileExclusively (resolved, fileBytes (bpm));
    // nameTaken also counts as success: the file is there, and its content stays as found.
    return status == quenlor::platform::FileWriteStatus::written || status == quenlor::platform::FileWriteStatus::nameTaken;
}

float SharedTempoFile::read (const juce::File& file)
{
    const auto read = quenlor::platform::readRegularFile (file, maxReadBytes, maxReadBytes);

    // A tooLarge file still yields its first maxReadBytes bytes, where the tempo is, so it is
    // parsed like a full read.
    if (read.status != quenlor::platform::FileReadStatus::read && read.status != quenlor::platform::FileReadStatus::tooLarge)
        return fallbackBpm;

    const auto bpm = juce::String::fromUTF8 (static_cast<const char*> (read.bytes.getData()), (int) read.bytes.getSize())
                         .getFloatValue();

    // 0 (no number), negatives, NaN and overflow to infinity are no tempo.
    return (std::isfinite (bpm) && bpm > 0.0f) ? bpm : fallbackBpm;
}
