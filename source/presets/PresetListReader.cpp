/*
 * Runs one worker thread that takes the newest request, seeds and lists the folder, reads each
 * file and posts the listing to the message thread. `read` keeps only the latest request under the
 * mutex and raises `asked`; the worker checks that number between files and drops stale work, and
 * `handleAsyncUpdate` hands over a listing only while its number is still the last asked.
 */
#include "presets/PresetListReader.h"

#include "presets/PresetFolders.h"

#include <utility>

namespace quenlor
{
// `thread` is declared last, so the worker starts only once every other member exists.
PresetListReader::PresetListReader (PresetFormat presetFormat, FileReader fileReader,
                                    std::function<void (PresetListing)> onListed)
    : format (std::move (presetFormat)),
      readFile (std::move (fileReader)),
      listed (std::move (onListed)),
      thread ([this] { run(); })
{
}

PresetListReader::~PresetListReader()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // `stopping` is set under the lock so that the wait's predicate sees it and the worker
        // leaves its wait.
        stopping = true;
    }

    // The atomic flag stops a read under way before its next file, without the lock.
    stopRequested = true;
    wake.notify_one();
    thread.join();
    // No update posted by the worker may run once the reader is gone.
    cancelPendingUpdate();
}

void PresetListReader::read (const juce::File& folder, const juce::File& factoryFolder)
{
    const std::lock_guard<std::mutex> lock (mutex);

    // A read not yet begun that was to seed the folder passes that on to the one replacing it.
    const auto seed = factoryFolder != juce::File() || ! waiting.has_value() ? factoryFolder : waiting->factoryFolder;

    // A request not yet taken is dropped here, and the raised number supersedes any read under
    // way.
    waiting = Request { folder, seed, ++asked };
    wake.notify_one();
}

bool PresetListReader::isSuperseded (std::uint64_t number) const noexcept
{
    return stopRequested || asked != number;
}

void PresetListReader::run()
{
    for (;;)
    {
        Request request;

        {
            std::unique_lock<std::mutex> lock (mutex);
            wake.wait (lock, [this] { return stopping || waiting.has_value(); });

            if (stopping)
                return;

            // Clearing `waiting` lets a `read` made during this read queue the next request.
            request = *std::exchange (waiting, std::nullopt);
        }

        auto listing = readFolder (request);

        if (! listing.has_value())
            continue;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = std::move (listing);
            finishedNumber = request.number;
        }

        triggerAsyncUpdate();
    }
}

std::optional<PresetListing> PresetListReader::readFolder (const Request& request)
{
    if (request.factoryFolder != juce::File())
    {
        if (! request.folder.exists())
            request.folder.createDirectory();

        seedWithFactoryPresets (request.factoryFolder, request.folder);
    }

    PresetListing listing;

    for (const auto& file : findPresetFileCandidates (request.folder))
    {
        // Between files, so that a newer read or the owner's end never waits for more than one.
        if (isSuperseded (request.number))
            return std::nullopt;

        auto read = readFile (file, format);

        if (read.element != nullptr && ! isSettingsDocument (*read.element))
            listing.entries.push_back ({ file, std::move (read) });
    }

    if (isSuperseded (request.number))
        return std::nullopt;

    return listing;
}

void PresetListReader::handleAsyncUpdate()
{
    std::optional<PresetListing> listing;
    std::uint64_t number = 0;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        // A listing that a newer read superseded is left for that read to replace.
        if (finishedNumber != asked)
            return;

        listing = std::exchange (finished, std::nullopt);
        number = finishedNumber;
    }

    if (! listing.has_value())
        return;

    // `isReading` turns false only here, once `handedOver` matches `asked`.
    handedOver = number;
    listed (std::move (*listing));
}
} // namespace quenlor
