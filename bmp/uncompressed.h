// Pixel data stored row by row without compression, each row padded to 4 bytes.
#pragma once

#include "bmp/canvas.h"
#include "bmp/row_function.h"

#include <span>

namespace bmp {

// Pixels the data does not reach (it ends early) are transparent. When the
// pixels have an alpha channel but every pixel the data gives has alpha 0,
// those pixels are made opaque.
void decodeUncompressed(std::span<const std::uint8_t> data, std::uint32_t bitCount, RowFunction row,
                        const RowContext &context, const Canvas &canvas);

} // namespace bmp
