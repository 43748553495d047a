/*
 * Replaces the global operator new and delete to keep a running total of live bytes and its
 * highest value, both atomic so that threads can allocate at once.
 */
#include "allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

} // namespace

// The other forms of operator new and delete forward to these.
void *operator new(std::size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    // Counts the usable size, which delete can ask for again, so both sides balance.
    const std::size_t now = inUse += malloc_usable_size(block);
    std::size_t highest = peak.load();
    // A failed exchange reloads highest.
    while (now > highest && !peak.compare_exchange_weak(highest, now)) {
    }
    return block;
}

void operator delete(void *block) noexcept
{
    if (!block)
        return;
    inUse -= malloc_usable_size(block);
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    operator delete(block);
}

namespace bench {

std::size_t bytesInUse()
{
    return inUse.load();
}
std::size_t peakBytesInUse()
{
    return peak.load();
}
void resetPeak()
{
    peak.store(inUse.load());
}

} // namespace bench
