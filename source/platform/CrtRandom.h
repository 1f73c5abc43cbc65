#pragma once

namespace quenlor::platform
{
/** The C runtime's classic rand() as the Windows runtime has it: one generator per thread,
    seeded with 1, x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF (0 .. 32767).
    glibc's rand() has another range and one locked global state, so it is not used. */
int crtRand() noexcept;

/** Reseeds the calling thread's generator (srand). */
void crtSeed (unsigned int seed) noexcept;

inline constexpr int crtRandMax = 0x7FFF;
} // namespace quenlor::platform
