// Rows of direct colour: 24-bit BGR, and 16- and 32-bit pixels with bit fields.
#pragma once

#include "bmp/row_function.h"

namespace bmp {

// The row function for 24-bit pixels, as suits an image of `pixelCount` pixels.
RowFunction bgr24Row(std::uint64_t pixelCount);

// The row function for 16- or 32-bit pixels with the channels of `context`;
// fills the tables it needs into `context`, as suits an image of `pixelCount` pixels.
RowFunction bitFieldRow(std::uint32_t bitCount, std::uint64_t pixelCount, RowContext &context);

} // namespace bmp
