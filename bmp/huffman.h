// OS/2 Huffman 1D pixel data: each row coded as alternating white and black
// runs (ITU-T T.4 modified Huffman), beginning with white; an end-of-line code
// (eleven or more zero bits, then a one) may separate the rows.
#pragma once

#include "bmp/canvas.h"
#include "bmp/palette.h"

#include <span>

namespace bmp {

// White runs take palette entry 0, black runs entry 1. The canvas must be
// transparent beforehand: a row cut short by an end-of-line code, and all
// rows after an invalid code or the end of the data, stay so.
void decodeHuffman1D(std::span<const std::uint8_t> data, const Palette &palette,
                     const Canvas &canvas);

} // namespace bmp
