// What a BMP file's headers tell before the rest of it is read: so that a
// caller reads no more than the decoder uses, and refuses a file that is not
// a BMP after its first bytes.
#pragma once

#include "bmp/bmp.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace bmp {

// The bytes at the start of a file that hold all of its headers: the file
// header and the largest info header (the masks that follow a shorter info
// header fit in it too).
inline constexpr std::size_t kHeadSize = 14 + 124;

struct Extent
{
    // As the header claims; for an embedded stream, the stream's own may differ.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Embedded embedded = Embedded::None;
    // The bytes from the start of the file that decoding reads at most: the
    // headers, the palette, the pixel data and the profile, cut at the end of
    // the file. Uncompressed rows end where the header's sides say; compressed
    // pixel data and an embedded stream run to the end of the file.
    std::uint64_t bytes = 0;
};

// When !ok, the kind and reason decoding the whole file would give.
struct ExtentResult : Outcome
{
    Extent extent; // valid when ok
};

// `head` is the first kHeadSize bytes of a file of `fileSize` bytes, or all of
// them when it is shorter. Decoding the first `extent.bytes` bytes of the file
// gives what decoding all of it gives.
ExtentResult measure(std::span<const std::uint8_t> head, std::uint64_t fileSize);

} // namespace bmp
