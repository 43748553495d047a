// The colour table of images of up to 8 bits per pixel.
#pragma once

#include "bmp/header.h"
#include "bmp/rows.h"

namespace bmp {

// Entries the file does not hold (a short table, or one cut off by the end of
// the file) are opaque black. The fourth byte of a 4-byte entry is unused.
Palette readPalette(const ByteReader &file, const Header &header);

} // namespace bmp
