/*
 * Replaces the global allocation operators with ones built on malloc and free, which report sizes
 * to an atomic maximum while the watching flag is set.
 */
#include "allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

} // namespace

namespace bmptest {

void startWatchingAllocations()
{
    // Cleared before the flag goes up, so that no size recorded in this run is wiped.
    largest = 0;
    watching = true;
}

std::size_t stopWatchingAllocations()
{
    watching = false;
    return largest;
}

} // namespace bmptest

void *operator new(std::size_t size)
{
    if (watching) {
        std::size_t seen = largest;
        // A failed exchange reloads seen, so the loop ends once a larger size is stored.
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, which would be taken for exhausted memory.
    if (void *block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void *block) noexcept
{
    std::free(block);
}
void operator delete[](void *block) noexcept
{
    std::free(block);
}
void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}
