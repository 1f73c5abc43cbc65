#pragma once

#include "presets/PresetMetadata.h"

#include <atomic>

namespace quenlor
{
class Preset;

/** What the live parameter tree was last set from: a preset load, a state restore or the
    manager's construction. A new record replaces the old one as a whole. */
struct CurrentPresetState
{
    /** A record made from `tree`: no preset, a deep copy of the tree, its metadata. */
    explicit CurrentPresetState (const juce::ValueTree& tree);

    CurrentPresetState (const CurrentPresetState& other);
    CurrentPresetState& operator= (const CurrentPresetState& other);

    /** Keeps a deep copy of `liveTree` as the snapshot and returns a deep copy of the tree as
        it was loaded. */
    juce::ValueTree takeSnapshot (const juce::ValueTree& liveTree);

    const Preset* preset = nullptr;
    juce::ValueTree loadedState;
    PresetMetadata metadata;
    juce::ValueTree snapshot;

    /** Set once the live tree changed after this record was made. Atomic because a host that
        saves the state on its own thread makes JUCE write pending values into the live tree
        there, which runs the manager's listener on that thread. */
    std::atomic<bool> modified { false };
};
} // namespace quenlor
