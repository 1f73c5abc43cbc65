#pragma once

#include <cstdint>

namespace nemora::test
{
/** Counts the heap operations of one thread. This test program replaces the global operator
    new and delete and the C allocation functions (malloc, calloc, realloc, free and the
    aligned forms); they count when the calling thread is inside a CountedScope, and always
    pass the request on to the C library's allocator. */
struct HeapCounts
{
    std::int64_t allocations = 0;
    std::int64_t frees = 0;
};

/** Counts the heap operations of the thread that creates it, until it is destroyed. */
class CountedScope
{
public:
    CountedScope() noexcept;
    ~CountedScope();

    /** The operations so far. */
    HeapCounts counts() const noexcept;

    CountedScope (const CountedScope&) = delete;
    CountedScope& operator= (const CountedScope&) = delete;
};
} // namespace nemora::test
