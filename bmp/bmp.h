// Decoder for the Windows and OS/2 BMP file format.
//
// Plain C++20, no dependencies. Bytes in; out comes an image in 32-bit ARGB
// (0xAARRGGBB in native byte order, straight alpha, rows from top to bottom),
// or an embedded PNG/JPEG stream for the caller to decode, or an error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bmp {

// Explicit limits, all checked before anything is allocated. Either side may
// be as long as the pixel count allows.
inline constexpr std::uint64_t kMaxPixelCount = 1ull << 26; // width * height (256 MiB of ARGB)
inline constexpr std::uint64_t kMaxFileSize = 1ull << 30;   // bytes a caller should read at most

enum class Embedded
{
    None,
    Png,
    Jpeg
};

// The colour space a 108- or 124-byte header describes by its own fields
// (type LCS_CALIBRATED_RGB), as stored: many encoders leave it all zero, so a
// user must check the values before trusting them.
struct CalibratedRgb
{
    // Red X, Y, Z, green X, Y, Z, blue X, Y, Z of the primaries, FXPT2DOT30.
    std::array<std::int32_t, 9> endpoints{};
    // Red, green and blue tone response, 16.16 fixed point.
    std::array<std::uint32_t, 3> gamma{};

    bool operator==(const CalibratedRgb &) const = default;
};

struct Image
{
    // Both 0 for an empty picture, whose header gives a width or a height of 0;
    // it has neither pixels nor an embedded stream.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // width * height pixels, row after row from the top; rows are width pixels apart.
    // Pixels the file leaves unset (skipped by RLE codes, or past the end of
    // pixel data that stops early) are transparent, 0x00000000. A picture
    // with an alpha mask whose alpha is 0 in every pixel is opaque: encoders
    // write such files, meaning no alpha at all.
    std::unique_ptr<std::uint32_t[]> pixels;
    // The source had 1 bit per pixel (never set for an embedded stream).
    bool monochrome = false;
    // An ICC profile embedded in the file, empty when there is none.
    std::vector<std::uint8_t> iccProfile;
    // The rendering intent field of a 124-byte header as stored (LCS_GM_BUSINESS 1,
    // LCS_GM_GRAPHICS 2, LCS_GM_IMAGES 4, LCS_GM_ABS_COLORIMETRIC 8); 0 for other headers.
    std::uint32_t renderingIntent = 0;
    // Set when a 108- or 124-byte header gives calibrated RGB as its colour space.
    std::optional<CalibratedRgb> calibrated;
    // Set for files whose pixel data is a whole PNG or JPEG stream: then
    // `pixels` is empty, `embeddedStream` holds the stream and width/height
    // are the ones the BMP header claims.
    Embedded embedded = Embedded::None;
    std::vector<std::uint8_t> embeddedStream;
};

// What kind of fault a file is refused for, so that a caller branches on it
// rather than on the reason's text.
enum class ReasonKind
{
    Header,    // a header field, or fields that do not go together
    PixelData, // the pixels cannot be read as the headers lay them out
    Truncated, // the file ends before its headers do
    Budget     // the file or its picture is beyond a limit above
};

// The shape every step's result shares: ok, or refused with a reason.
struct Outcome
{
    bool ok = false;
    ReasonKind kind = ReasonKind::Header; // when !ok
    // When !ok, why: the part of the file, the field and, where it applies, its
    // value, e.g. "info header: bit count 7 not allowed with compression 0".
    // One line, lowercase first, no full stop, to follow "<program>: <path>: ".
    std::string error;
};

struct Result : Outcome
{
    Image image; // valid when ok
};

// Refuses (ok false) buffers longer than kMaxFileSize. Run-length and Huffman
// pixel data, and an embedded stream, run to the end of the buffer (or to an
// embedded profile that follows them), whatever the header's image size says.
// bmp/QUIRKS.md lists what else is tolerated in files that break the format.
Result decode(std::span<const std::uint8_t> bytes);

} // namespace bmp
