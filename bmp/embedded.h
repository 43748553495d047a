// What a file carries besides its own pixels: a whole PNG or JPEG stream, or an ICC profile.
#pragma once

#include "bmp/bmp.h"
#include "bmp/header.h"

namespace bmp {

// The stream of a compression 4 (JPEG) or 5 (PNG) file: from the pixel data
// offset, as long as the header's image size says, or to the end of the file
// when that is 0 or too long.
void takeEmbeddedStream(const ByteReader &file, const Header &header, Image &image);

// Copies an embedded profile (already bounds-checked by the header parser).
void takeProfile(const ByteReader &file, const Header &header, Image &image);

} // namespace bmp
