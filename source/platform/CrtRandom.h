#pragma once

#include <cstdint>

namespace quenlor::platform
{
/** The C runtime's classic rand() as the Windows runtime has it, x = x * 214013 + 2531011 with
    the result (x >> 16) & 0x7FFF (0 .. 32767), as a generator with its own state: whoever owns
    one draws the same numbers from the same seed, whatever else draws elsewhere. A new one
    stands where srand (1) leaves the runtime's. glibc's rand() has another range and one locked
    global state, so it is not used. */
class CrtRandom
{
public:
    /** Restarts the sequence (srand). */
    void seed (uint32_t newSeed) noexcept { state = newSeed; }

    /** The next number, 0 .. crtRandMax (rand). */
    int next() noexcept
    {
        state = state * 214013u + 2531011u;
        return (int) ((state >> 16) & 0x7FFFu);
    }

private:
    uint32_t state = 1;
};

inline constexpr int crtRandMax = 0x7FFF;
} // namespace quenlor::platform
