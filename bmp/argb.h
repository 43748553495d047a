// The decoder's output pixels: 32-bit 0xAARRGGBB with straight alpha.
#pragma once

#include <cstdint>

namespace bmp {

inline constexpr std::uint32_t kOpaque = 0xFF000000;

// An opaque pixel from three bytes stored blue, green, red, as palettes and
// 24-bit pixels store them.
inline std::uint32_t opaqueFromBgr(const std::uint8_t *bgr)
{
    return kOpaque | std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
}

} // namespace bmp
