// RLE8 and RLE4 written by masked 512-bit stores (AVX-512 VBMI, chosen at
// run time on x86): every run and absolute stretch is written exactly, in
// whole blocks of 64 pixels whatever its length, with no branch on it.
#pragma once

#include "bmp/canvas.h"
#include "bmp/palette.h"

#include <span>

namespace bmp {

#if defined(__x86_64__)
#define BMP_HAS_MASKED_RLE 1
// Call these only when permuteSupported() says so.
void decodeRle8Masked(std::span<const std::uint8_t> data, const Palette &palette,
                      const Canvas &canvas);
void decodeRle4Masked(std::span<const std::uint8_t> data, const Palette &palette,
                      const Canvas &canvas);
#endif

} // namespace bmp
