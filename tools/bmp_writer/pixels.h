// Pixel data of uncompressed rows, packed as a BMP file stores them.
#pragma once

#include "bmp_writer/bytes.h"

#include <cstdint>
#include <vector>

namespace bmpwriter {

// Bytes of one row of `width` samples, each `bitCount` wide (1, 2, 4, 8, 16,
// 24, 32 or 64), packed as stored: leftmost pixel in the high bits of a byte,
// multi-byte samples little-endian, padded with zeros to a multiple of 4.
Bytes packRow(int bitCount, const std::vector<std::uint64_t> &samples);

// All rows (given top row first) packed and stored bottom-up, or top-down.
Bytes packImage(int bitCount, int width, const std::vector<std::uint64_t> &samples,
                bool topDown = false);

// One 64-bit sample from four s2.13 fixed-point channels.
std::uint64_t sample64(std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t a);

} // namespace bmpwriter
