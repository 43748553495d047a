// Rows of direct colour: 24-bit BGR, and 16- and 32-bit pixels with bit fields.
#pragma once

#include "bmp/row_function.h"

namespace bmp {

// The row function for 24-bit pixels, as suits an image of `pixelCount` pixels.
RowFunction bgr24Row(std::uint64_t pixelCount);

#if defined(__x86_64__)
#define BMP_HAS_WIDE_ROWS 1
#endif

// The row function for 16- or 32-bit pixels with the channels of `context`;
// fills the tables it needs into `context`, as suits an image of `pixelCount`
// pixels. Some layouts have AVX-512 paths (most of them for a small picture
// only), taken where the processor has them unless `wide` is false: the
// tests reach the others that way on any machine.
RowFunction bitFieldRow(std::uint32_t bitCount, std::uint64_t pixelCount, RowContext &context,
                        bool wide = true);

} // namespace bmp
