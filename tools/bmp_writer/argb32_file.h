// An uncompressed 32-bit BMP file with straight alpha as encoders that keep
// transparency write it: a 108-byte (V4) info header whose bit-field masks
// name the red, green, blue and alpha bytes, sRGB, 96 dpi, rows bottom-up.
#pragma once

#include "bmp_writer/bytes.h"

#include <cstdint>
#include <vector>

namespace bmpwriter {

// `argb` holds 0xAARRGGBB pixels (not premultiplied), top row first, `width`
// to a row.
Bytes argb32File(int width, const std::vector<std::uint32_t> &argb);

} // namespace bmpwriter
