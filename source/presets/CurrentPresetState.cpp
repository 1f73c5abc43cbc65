/*
 * Builds and copies the record of what the live tree was last set from. The copy members are
 * written out because std::atomic<bool> cannot be copied, so each reads the other record's flag
 * with load().
 */
#include "presets/CurrentPresetState.h"

namespace quenlor
{
CurrentPresetState::CurrentPresetState (const juce::ValueTree& tree)
    : loadedState (tree.createCopy()),
      metadata (metadataFromTree (loadedState))
{
}

CurrentPresetState::CurrentPresetState (const CurrentPresetState& other)
    : preset (other.preset),
      loadedState (other.loadedState),
      metadata (other.metadata),
      snapshot (other.snapshot),
      modified (other.modified.load())
{
}

CurrentPresetState& CurrentPresetState::operator= (const CurrentPresetState& other)
{
    preset = other.preset;
    loadedState = other.loadedState;
    metadata = other.metadata;
    snapshot = other.snapshot;
    modified = other.modified.load();
    return *this;
}

juce::ValueTree CurrentPresetState::takeSnapshot (const juce::ValueTree& liveTree)
{
    // The record keeps the live tree as it is now, while the caller gets the tree as first loaded.
    snapshot = liveTree.createCopy();
    return loadedState.createCopy();
}
} // namespace quenlor
