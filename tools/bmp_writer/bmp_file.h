// A BMP file laid out field by field: it writes exactly the bytes it is
// given, including ones no real encoder would write (wrong offsets,
// truncation, odd header sizes), so that a test fixture can show one thing.
#pragma once

#include "bmp_writer/bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bmpwriter {

// Compression codes as stored in the info header.
enum Compression : std::uint32_t
{
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3, // OS/2 2.x header: Huffman 1D
    kJpeg = 4,      // OS/2 2.x header: RLE24
    kPng = 5,
    kAlphaBitfields = 6,
    kHuffman1D = 3,
    kRle24 = 4,
};

// Colour space types of the 108- and 124-byte headers.
inline constexpr std::uint32_t kCsSrgb = 0x73524742;     // 'sRGB'
inline constexpr std::uint32_t kCsEmbedded = 0x4D424544; // 'MBED'
inline constexpr std::uint32_t kCsLinked = 0x4C494E4B;   // 'LINK'

// Resolutions as stored, in pixels per metre.
inline constexpr std::int32_t kPixelsPerMetreAt72Dpi = 2835;
inline constexpr std::int32_t kPixelsPerMetreAt96Dpi = 3780;

// Every field any info header version has. serialize() writes the first
// `size` bytes of the layout that `size` selects: 12 is the core header with
// 16-bit dimensions; 40, 52, 56, 108 and 124 the Windows ones; other sizes the
// OS/2 2.x layout (its fields after the first 40 bytes are written as zero).
struct InfoHeader
{
    std::uint32_t size = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = kRgb;
    std::uint32_t imageSize = 0;
    std::int32_t xPixelsPerMetre = kPixelsPerMetreAt72Dpi;
    std::int32_t yPixelsPerMetre = kPixelsPerMetreAt72Dpi;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    std::uint32_t csType = 0;
    std::uint32_t intent = 0;
    std::uint32_t profileData = 0; // offset from the start of the info header
    std::uint32_t profileSize = 0;

    Bytes serialize() const;
};

struct BmpFile
{
    std::string signature = "BM";
    InfoHeader info;
    // Masks stored after a 40-byte header (three, or four with alpha).
    std::vector<std::uint32_t> masksAfterHeader;
    // Palette colours as 0xRRGGBB; 4-byte entries (B, G, R, 0) or, for the
    // core header, 3-byte ones (B, G, R).
    std::vector<std::uint32_t> palette;
    int paletteEntrySize = 4;
    std::size_t gapBeforePixels = 0; // filler bytes (0xEE) before the pixel data
    Bytes pixels;
    Bytes trailer; // after the pixel data, e.g. an ICC profile
    // Replace the computed pixel-data offset or file size field.
    std::optional<std::uint32_t> pixelOffset;
    std::optional<std::uint32_t> fileSize;

    // Offset of the pixel data that write() computes (unless overridden).
    std::uint32_t naturalPixelOffset() const;
    // Offset of the trailer, e.g. to point the profile fields at it.
    std::uint32_t trailerOffset() const;
    Bytes write() const;
};

} // namespace bmpwriter
