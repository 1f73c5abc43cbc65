#include "engine/tempo/SharedTempoFile.h"

#include "platform/DataFolder.h"

#include <cmath>

juce::File SharedTempoFile::getFile()
{
    return quenlor::platform::getMakerDataFolder().getChildFile ("internalBPMShared.txt");
}

juce::String SharedTempoFile::format (float bpm)
{
    return juce::String (bpm, 2);
}

bool SharedTempoFile::write (const juce::File& file, float bpm)
{
    // File::replaceWithText would move the temporary file over the old one even when
    // writing it failed.
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.writeText (format (bpm), false, false, nullptr))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

float SharedTempoFile::read (const juce::File& file)
{
    if (! file.existsAsFile())
        return fallbackBpm;

    const auto bpm = file.loadFileAsString().getFloatValue();

    // 0 (no number), negatives, NaN and overflow to infinity are no tempo.
    return (std::isfinite (bpm) && bpm > 0.0f) ? bpm : fallbackBpm;
}
