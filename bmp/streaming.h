// When the row converters write their output by streaming stores.
#pragma once

#include <cstdint>

namespace bmp {

// An output this large has left the caches before anyone reads it: writing
// it by streaming stores skips fetching each line before it is written over,
// which is a third of the memory traffic, and more when the rows go from the
// bottom up, as most files store them. A small one is better left in the cache.
inline constexpr std::uint64_t kStreamingBytes = std::uint64_t{8} << 20;

inline bool streamingPays(std::uint64_t pixelCount)
{
    return pixelCount * sizeof(std::uint32_t) >= kStreamingBytes;
}

} // namespace bmp
