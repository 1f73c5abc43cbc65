#pragma once

#include <cstddef>

// What the VST3 wrapper's block pieces (plugin/Vst3BlockSplitter.h) and the processor agree on.
namespace quenlor
{
/** Bytes of MIDI a piece of a host block holds at most (about 3600 three-byte events): the
    wrapper reserves this room for a piece's events, and the processor as much for the events of
    a stretch, so that neither grows on the audio thread. */
inline constexpr std::size_t pieceEventRoom = 32768;

/** A processor that reads its parameters at points of a grid of its own: the wrapper cuts a
    host block whose automation moves inside it at these points, so that each reads the
    automation's value at its own sample. */
class ControlGrid
{
public:
    virtual ~ControlGrid() = default;

    /** Audio thread, between two blocks: the samples from the next one to be processed up to
        the grid point after it, at least 1 (a whole control block when the next sample is
        itself a grid point). */
    virtual int samplesToNextControlPoint() const noexcept = 0;
};
} // namespace quenlor
