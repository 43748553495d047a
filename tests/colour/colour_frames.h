// BMP files that carry a colour space: an embedded profile, or the calibrated
// RGB fields of a V4/V5 header. Used by the window tests and the fuzzer's seeds.
#pragma once

#include "bmp_writer/bmp_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace colourtest {

inline constexpr std::uint32_t kHeaderV4 = 108, kHeaderV5 = 124;
// Rendering intent values of the header (LCS_GM_*).
inline constexpr std::uint32_t kBusiness = 1, kGraphics = 2, kImages = 4, kAbsolute = 8;

// A row of opaque 24-bit pixels (0xRRGGBB) in a header of `headerSize` bytes.
bmpwriter::BmpFile row24(const std::vector<std::uint32_t> &pixels, std::uint32_t headerSize);

// `file` with `profile` after its pixels, its header saying so.
bmpwriter::Bytes withProfile(bmpwriter::BmpFile file, const bmpwriter::Bytes &profile,
                             std::uint32_t intent);

// `file` (a V4/V5 header) of colour space type calibrated RGB with these
// endpoints (CIE XYZ of red, green and blue) and one gamma for all channels.
bmpwriter::Bytes withCalibrated(bmpwriter::BmpFile file, const double (&endpoints)[9],
                                double gamma);

struct NamedFile
{
    std::string name;
    bmpwriter::Bytes bytes;
};

// Small files of each kind of colour space, for the fuzzer to start from.
std::vector<NamedFile> colourSeeds();

} // namespace colourtest
