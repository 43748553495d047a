/*
 * Allocates the pixels and, for blocks of 4 MiB or more, advises the kernel on them before any
 * pixel is written.
 */
#include "bmp/pixel_allocation.h"

#include <cstddef>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace bmp {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;

void preferHugePages([[maybe_unused]] void *block, [[maybe_unused]] std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only the whole huge pages inside the block; a failure just leaves small pages.
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    // Start rounded up, end rounded down: 4 MiB at address 1 MiB gives the range 2 to 4 MiB.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace

std::unique_ptr<std::uint32_t[]> allocatePixels(std::uint64_t count)
{
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[count]);
    // Cannot wrap: new[] throws for a count whose size in bytes overflows.
    const std::uint64_t bytes = count * sizeof(std::uint32_t);
    // Two huge pages' length holds at least one aligned huge page wherever the block starts.
    if (bytes >= 2 * kHugePage)
        preferHugePages(pixels.get(), static_cast<std::size_t>(bytes));
    return pixels;
}

} // namespace bmp
