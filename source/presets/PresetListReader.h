#pragma once

#include "presets/PresetFiles.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quenlor
{
/** The presets of one read of the folder, in the order the list shows them: only the files that
    hold a preset of this synth, each parsed (or, when too large, its head). */
struct PresetListing
{
    struct Entry
    {
        juce::File file;
        PresetFileRead read;
    };

    std::vector<Entry> entries;
};

/** Lists and reads the preset folder on a thread of its own, so that neither the panel nor a
    host's load of the plug-in waits for slow storage, and hands each finished listing to the
    message thread whole. A read asked for while another is under way supersedes it: the older
    one stops before its next file and is never handed over. */
class PresetListReader : private juce::AsyncUpdater
{
public:
    using FileReader = std::function<PresetFileRead (const juce::File&, const PresetFormat&)>;

    /** `onListed` runs on the message thread with each listing that no later read superseded. */
    PresetListReader (PresetFormat presetFormat, FileReader fileReader, std::function<void (PresetListing)> onListed);

    /** Stops a read under way before its next file and waits for that file only. */
    ~PresetListReader() override;

    /** Starts a read of `folder` (message thread). With a `factoryFolder` the folder is first
        made where missing and seeded from it when it holds no preset file. */
    void read (const juce::File& folder, const juce::File& factoryFolder = {});

    /** True from a call of `read` until its listing is handed over (message thread). */
    bool isReading() const noexcept { return handedOver != asked; }

private:
    struct Request
    {
        juce::File folder;
        juce::File factoryFolder;
        std::uint64_t number = 0;
    };

    void run();
    std::optional<PresetListing> readFolder (const Request& request);
    bool isSuperseded (std::uint64_t number) const noexcept;
    void handleAsyncUpdate() override;

    const PresetFormat format;
    const FileReader readFile;
    const std::function<void (PresetListing)> listed;

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Request> waiting;            // guarded by mutex
    std::optional<PresetListing> finished;     // guarded by mutex
    std::uint64_t finishedNumber = 0;          // guarded by mutex
    bool stopping = false;                     // guarded by mutex

    /** The number of the last read asked for; a read under way stops when it is no longer its own. */
    std::atomic<std::uint64_t> asked { 0 };
    std::atomic<bool> stopRequested { false };

    /** The number of the last read handed over (message thread only). */
    std::uint64_t handedOver = 0;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListReader)
};
} // namespace quenlor
