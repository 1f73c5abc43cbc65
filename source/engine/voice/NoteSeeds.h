#pragma once

#include <cstdint>

/** The seeds of each note's own random sources (the random shape of its voice's LFO and the
    noise of its oscillator): one per note start, handed out in the order in which the notes
    start, from the same beginning after every restart (the processor restarts it at prepare).
    Note starts follow the events at their own samples, so the same notes draw the same numbers
    whatever the host's blocks, and two renders of the same notes after prepare are the same.

    Each seed is a hash of a counter, which scatters successive seeds over the generator's
    cycle: seeds that were successive states of the generator itself would give the voices the
    same numbers one draw apart. */
class NoteSeeds
{
public:
    void restart() noexcept { count = 0; }

    uint32_t next() noexcept { return scatter (++count); }

private:
    /** A bijective 32-bit mix (xor-shift-multiply), so that no two counts share a seed. */
    static constexpr uint32_t scatter (uint32_t x) noexcept
    {
        x ^= x >> 16;
        x *= 0x7FEB352Du;
        x ^= x >> 15;
        x *= 0x846CA68Bu;
        x ^= x >> 16;
        return x;
    }

    uint32_t count = 0;
};
