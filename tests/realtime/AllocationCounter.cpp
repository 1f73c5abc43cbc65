/*
 * Replaces the C allocation functions and the global operator new and delete so that each passes
 * its request to the C library's own entry points and, while the calling thread is counting, adds
 * one to that thread's allocation or free count. A CountedScope turns counting on for its thread,
 * with zeroed counts, and off again when destroyed; counts() must be read while the scope is
 * alive. Both flag and counts are thread-local, so other threads never touch them.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <new>

// The C library's own entry points, which the replacements below pass every request on to.
extern "C"
{
void* __libc_malloc (std::size_t size);
void* __libc_calloc (std::size_t count, std::size_t size);
void* __libc_realloc (void* pointer, std::size_t size);
void __libc_free (void* pointer);
void* __libc_memalign (std::size_t alignment, std::size_t size);
}

namespace
{
// Plain thread-local storage of the program itself: reading it never allocates.
thread_local bool countingThisThread = false;
// Zeroed by each CountedScope constructor, not by its destructor.
thread_local nemora::test::HeapCounts threadCounts;

void noteAllocation() noexcept
{
    if (countingThisThread)
        ++threadCounts.allocations;
}

void noteFree (void* pointer) noexcept
{
    if (countingThisThread && pointer != nullptr)
        ++threadCounts.frees;
}

void* allocateOrThrow (std::size_t size)
{
    noteAllocation();

    // A zero-size request asks for 1 byte, so new returns a distinct non-null pointer; a failed
    // malloc throws bad_alloc, as operator new must.
    if (auto* pointer = __libc_malloc (size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    // noexcept: a failed memalign returns null here rather than throwing.
    return __libc_memalign (alignment, size == 0 ? 1 : size);
}
} // namespace

namespace nemora::test
{
CountedScope::CountedScope() noexcept
{
    threadCounts = {};
    countingThisThread = true;
}

CountedScope::~CountedScope()
{
    countingThisThread = false;
}

HeapCounts CountedScope::counts() const noexcept
{
    return threadCounts;
}
} // namespace nemora::test

//==============================================================================
extern "C"
{
void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, std::size_t size)
{
    // Null pointer means plain allocation; realloc(p, 0) with non-null p counts as a free, while
    // realloc(nullptr, 0) counts as an allocation.
    if (pointer == nullptr || size > 0)
        noteAllocation();
    else
        noteFree (pointer);

    return __libc_realloc (pointer, size);
}

void free (void* pointer)
{
    noteFree (pointer);
    __libc_free (pointer);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    return allocateAligned (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    return allocateAligned (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // Rejected without counting: alignment 24 gives 24 & 23 = 16, not a power of two; 4 is below
    // pointer size on 64-bit.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    *result = allocateAligned (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}
}

//==============================================================================
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
// The nothrow forms count, then return null on failure instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }

void operator delete (void* pointer) noexcept { noteFree (pointer); __libc_free (pointer); }
void operator delete[] (void* pointer) noexcept { noteFree (pointer); __libc_free (pointer); }
// The size argument is ignored; the block is freed like an unsized delete.
void operator delete (void* pointer, std::size_t) noexcept { noteFree (pointer); __libc_free (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { noteFree (pointer); __libc_free (pointer); }
