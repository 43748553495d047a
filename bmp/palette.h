// The colour table of images of up to 8 bits per pixel.
#pragma once

#include <array>
#include <cstdint>

namespace bmp {

class ByteReader;
struct Header;

// Opaque ARGB colours, indexed by the pixel values of 1 to 8 bits.
using Palette = std::array<std::uint32_t, 256>;

// The blue, green and red bytes of every entry, 256 of each, for look-ups
// by byte permutes.
using PaletteBytes = std::array<std::uint8_t, 3 * 256>;

// Entries the file does not hold (a short table, or one cut off by the end of
// the file) are opaque black. The fourth byte of a 4-byte entry is unused.
Palette readPalette(const ByteReader &file, const Header &header);

} // namespace bmp
