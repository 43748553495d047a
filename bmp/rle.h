// Run-length encoded pixel data: RLE8, RLE4 and OS/2 RLE24.
//
// Every pixel of the canvas is written: those that delta, end-of-line and
// end-of-bitmap codes skip, and those after data that ends early, are transparent.
// Runs that go past the end of a row are cut there.
#pragma once

#include "bmp/canvas.h"
#include "bmp/palette.h"

#include <span>

namespace bmp {

void decodeRle8(std::span<const std::uint8_t> data, const Palette &palette, const Canvas &canvas);
// The plain decoders: decodeRle8 and decodeRle4 take masked wide stores
// where the processor has them, and these stay tested on every machine.
void decodeRle8Plain(std::span<const std::uint8_t> data, const Palette &palette,
                     const Canvas &canvas);
void decodeRle4(std::span<const std::uint8_t> data, const Palette &palette, const Canvas &canvas);
void decodeRle4Plain(std::span<const std::uint8_t> data, const Palette &palette,
                     const Canvas &canvas);
void decodeRle24(std::span<const std::uint8_t> data, const Canvas &canvas);

} // namespace bmp
