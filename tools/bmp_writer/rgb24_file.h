// An uncompressed 24-bit BMP file as an ordinary encoder writes it: a 40-byte
// info header with the image size filled in, 96 dpi, rows stored bottom-up.
#pragma once

#include "bmp_writer/bytes.h"

#include <cstdint>
#include <vector>

namespace bmpwriter {

// `rgb` holds 0xRRGGBB pixels, top row first, `width` to a row.
Bytes rgb24File(int width, const std::vector<std::uint32_t> &rgb);

} // namespace bmpwriter
