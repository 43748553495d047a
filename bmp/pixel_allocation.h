// Allocation of the output pixels.
#pragma once

#include <cstdint>
#include <memory>

namespace bmp {

// Uninitialised storage for `count` pixels, released with delete[]. Large
// blocks ask the kernel for huge pages: touching a fresh 64 MiB image page by
// page otherwise costs more than decoding it.
std::unique_ptr<std::uint32_t[]> allocatePixels(std::uint64_t count);

} // namespace bmp
