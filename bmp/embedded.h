// What a file carries besides its own pixels: a whole PNG or JPEG stream, or an ICC profile.
#pragma once

#include "bmp/bmp.h"
#include "bmp/header.h"

namespace bmp {

// The stream of a compression 4 (JPEG) or 5 (PNG) file: from the pixel data
// offset to the end of the file, or to an embedded profile that follows it.
void takeEmbeddedStream(const ByteReader &file, const Header &header, Image &image);

// Copies an embedded profile (already bounds-checked by the header parser).
void takeProfile(const ByteReader &file, const Header &header, Image &image);

} // namespace bmp
