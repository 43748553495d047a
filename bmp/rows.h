// Conversion of one row of uncompressed pixels to ARGB, one function per
// pixel format, chosen once per image.
#pragma once

#include "bmp/bit_fields.h"
#include "bmp/header.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bmp {

using Palette = std::array<std::uint32_t, 256>;

struct RowContext
{
    Palette palette{};
    BitFields fields;
    // Scaling tables of channels of at most 16 bits.
    std::vector<std::uint8_t> red, green, blue, alpha;
    // Every 16-bit pixel value converted, for large images.
    std::vector<std::uint32_t> pixels16;
};

// Converts `count` pixels starting at `src` (which holds at least the bytes
// of those pixels) into `dst`.
using RowFunction = void (*)(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                             const RowContext &context);

// Fills the tables `context` needs for the header's format and returns its row function.
RowFunction prepareRows(const Header &header, RowContext &context);

} // namespace bmp
