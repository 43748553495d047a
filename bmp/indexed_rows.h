// Rows of palette indices: 1, 2, 4 and 8 bits per pixel, most significant bits first.
#pragma once

#include "bmp/row_function.h"

namespace bmp {

// The row function for `bitCount` bits per pixel, as suits an image of
// `pixelCount` pixels; it may add tables of `context.palette` to `context`.
RowFunction indexedRow(std::uint32_t bitCount, std::uint64_t pixelCount, RowContext &context);

#if defined(__SSE2__)
// 8-bit indices of a large picture, written by streaming stores past the caches.
void indexed8Streaming(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                       const RowContext &context);
#endif

#if defined(__x86_64__)
#define BMP_HAS_PERMUTE 1
// 8-bit indices looked up 64 at a time by byte permutes (AVX-512 VBMI),
// as many as `count` and not one more read or written: call these only when
// permuteSupported() says so. The row function takes `context.paletteBytes`.
void expandPermuted(const std::uint8_t *indices, std::uint32_t *dst, std::uint32_t count,
                    const PaletteBytes &bytes);
void indexed8Permute(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                     const RowContext &context);
void indexed8PermuteStreaming(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                              const RowContext &context);
bool permuteSupported();
PaletteBytes splitPalette(const Palette &palette);
#endif

} // namespace bmp
