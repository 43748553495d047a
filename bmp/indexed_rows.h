// Rows of palette indices: 1, 2, 4 and 8 bits per pixel, most significant bits first.
#pragma once

#include "bmp/row_function.h"

namespace bmp {

RowFunction indexedRow(std::uint32_t bitCount);

} // namespace bmp
