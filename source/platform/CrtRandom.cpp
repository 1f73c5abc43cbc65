/*
 * Free-function form of the same generator, with one state per thread, so no two threads share a
 * sequence.
 */
#include "platform/CrtRandom.h"

#include <cstdint>

namespace quenlor::platform
{
namespace
{
thread_local uint32_t crtRandomState = 1;
}

int crtRand() noexcept
{
    crtRandomState = crtRandomState * 214013u + 2531011u;
    return (int) ((crtRandomState >> 16) & 0x7FFFu);
}

void crtSeed (unsigned int seed) noexcept
{
    crtRandomState = seed;
}
} // namespace quenlor::platform
