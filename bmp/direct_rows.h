// Rows of direct colour: 24-bit BGR, and 16- and 32-bit pixels with bit fields.
#pragma once

#include "bmp/rows.h"

namespace bmp {

RowFunction bgr24Row();

// The row function for 16- or 32-bit pixels with these channels; fills the
// scaling tables it needs into `context`.
RowFunction bitFieldRow(std::uint32_t bitCount, RowContext &context);

} // namespace bmp
