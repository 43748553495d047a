// The conversion of one row of uncompressed pixels to ARGB: one function per
// pixel format, and the tables it reads.
#pragma once

#include "bmp/bit_fields.h"
#include "bmp/channel_scale.h"
#include "bmp/palette.h"

#include <cstdint>
#include <vector>

namespace bmp {

struct RowContext
{
    Palette palette{};
    // The palette's blue, green and red bytes, 256 of each, for the rows
    // that look indices up by byte permutes; set only for those.
    PaletteBytes paletteBytes{};
    BitFields fields;
    // Scaling tables of channels of at most 16 bits.
    std::vector<std::uint8_t> red, green, blue, alpha;
    // The same scaling by multiplies, for 32-bit pixels.
    ChannelScale redScale, greenScale, blueScale, alphaScale;
    // Every 16-bit pixel value converted, for large images.
    std::vector<std::uint32_t> pixels16;
};

// Converts `count` pixels starting at `src` (which holds at least the bytes
// of those pixels) into `dst`.
using RowFunction = void (*)(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                             const RowContext &context);

} // namespace bmp
