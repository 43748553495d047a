// Rows of palette indices: 1, 2, 4 and 8 bits per pixel, most significant bits first.
#pragma once

#include "bmp/row_function.h"

namespace bmp {

// The row function for `bitCount` bits per pixel, as suits an image of `pixelCount` pixels.
RowFunction indexedRow(std::uint32_t bitCount, std::uint64_t pixelCount);

} // namespace bmp
