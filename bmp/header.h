// The file header and info header, parsed and checked.
#pragma once

#include "bmp/bmp.h"
#include "bmp/byte_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace bmp {

enum class Compression
{
    None,
    Rle8,
    Rle4,
    Rle24,
    Huffman1D,
    BitFields,
    Jpeg,
    Png
};

struct ChannelMasks
{
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
};

struct Header
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool topDown = false;
    std::uint16_t bitCount = 0;
    Compression compression = Compression::None;
    // Meaningful for 16 and 32 bits per pixel: the defaults or the file's masks.
    ChannelMasks masks;

    std::uint64_t paletteOffset = 0;
    std::uint32_t paletteEntries = 0; // entries the decoder uses, at most 2^bitCount
    std::uint32_t paletteEntrySize = 4;

    std::uint64_t dataOffset = 0;

    // Absolute file offset and size of an embedded ICC profile; size 0 when none.
    std::uint64_t profileOffset = 0;
    std::uint32_t profileSize = 0;
    std::uint32_t renderingIntent = 0;       // as stored; 0 when the header has no such field
    std::optional<CalibratedRgb> calibrated; // the header's own colour space, as stored
};

struct HeaderResult : Outcome
{
    Header header; // valid when ok
};

HeaderResult parseHeader(const ByteReader &file);
// The same from the first bytes of a file of `fileSize` bytes; they must hold
// all of its headers (kHeadSize bytes, or the whole file when it is shorter).
HeaderResult parseHeader(const ByteReader &head, std::uint64_t fileSize);

// The pixel data of a compressed file (RLE or Huffman) or its embedded stream:
// from the data offset to the end of the file, or to an embedded profile that
// follows it. The header's image size is not read: encoders often write it too
// small, and the data ends at its own end code anyway.
inline std::span<const std::uint8_t> compressedData(const ByteReader &file, const Header &header)
{
    const std::span<const std::uint8_t> rest = file.from(header.dataOffset);
    if (header.profileSize != 0 && header.profileOffset > header.dataOffset)
        return rest.first(
            std::min<std::uint64_t>(rest.size(), header.profileOffset - header.dataOffset));
    return rest;
}

} // namespace bmp
