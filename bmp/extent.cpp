/*
 * Works out how much of a file decoding can need from its headers alone. The head goes through the
 * same parser as a whole file, with the real file size passed beside it, and the furthest end
 * among palette, pixel data and profile becomes the answer.
 */
#include "bmp/extent.h"

#include "bmp/header.h"

#include <algorithm>

namespace bmp {
namespace {

// Rows of uncompressed pixels are padded to a multiple of 32 bits.
constexpr std::uint64_t kRowAlignmentBits = 32;

std::uint64_t pixelDataEnd(const Header &h, std::uint64_t fileSize)
{
    switch (h.compression) {
    case Compression::None:
    case Compression::BitFields: {
        const std::uint64_t rowBits = std::uint64_t{h.width} * h.bitCount;
        // Rounds up to whole 32-bit units of 4 bytes: 3 pixels of 24 bits make 72 bits, so 3 units
        // and a stride of 12.
        const std::uint64_t stride = (rowBits + kRowAlignmentBits - 1) / kRowAlignmentBits * 4;
        return h.dataOffset + stride * h.height;
    }
    default:
        // The image size field is not trusted, see compressedData.
        return fileSize;
    }
}

} // namespace

ExtentResult measure(std::span<const std::uint8_t> head, std::uint64_t fileSize)
{
    ExtentResult result;
    const HeaderResult parsed = parseHeader(ByteReader(head), fileSize);
    if (!parsed.ok) {
        // Copies just the Outcome part, leaving the extent at its zero defaults.
        static_cast<Outcome &>(result) = parsed;
        return result;
    }
    const Header &h = parsed.header;
    const std::uint64_t paletteEnd =
        h.paletteOffset + std::uint64_t{h.paletteEntries} * h.paletteEntrySize;
    // Without a profile both terms are 0, so this never wins the maximum.
    const std::uint64_t profileEnd = h.profileOffset + h.profileSize;
    const std::uint64_t end = std::max({paletteEnd, pixelDataEnd(h, fileSize), profileEnd});

    result.ok = true;
    // An empty picture has neither sides nor a stream.
    if (h.width != 0 && h.height != 0) {
        result.extent.width = h.width;
        result.extent.height = h.height;
        if (h.compression == Compression::Png)
            result.extent.embedded = Embedded::Png;
        else if (h.compression == Compression::Jpeg)
            result.extent.embedded = Embedded::Jpeg;
    }
    result.extent.bytes = std::min(end, fileSize);
    return result;
}

} // namespace bmp
