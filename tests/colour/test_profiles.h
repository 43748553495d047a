// ICC profiles the colour tests build themselves with LittleCMS's
// profile-writing functions, as the bytes a file would embed.
#pragma once

#include <cstdint>
#include <vector>

namespace colourtest {

using Bytes = std::vector<std::uint8_t>;

inline constexpr double kVersion2 = 2.1;
inline constexpr double kVersion4 = 4.3;

// What a profile does to the colour of a pixel, against sRGB.
enum class Mapping
{
    Identity,
    SwapRedGreen,
    SwapGreenBlue,
};

enum class Curve
{
    SRgb,
    Linear,
};

// A matrix/TRC RGB profile with sRGB's white and primaries; `mapping` exchanges
// primaries, so that a pixel stored as (r, g, b) means sRGB (g, r, b) for
// SwapRedGreen.
Bytes matrixProfile(double version, Curve curve, Mapping mapping);

// A LUT-based RGB input profile (Lab PCS; lut16 tables in version 2, lutAtoB in
// version 4) with one table for each intent.
struct LutTables
{
    Mapping perceptual = Mapping::Identity;
    Mapping colorimetric = Mapping::Identity;
    Mapping saturation = Mapping::Identity;
    // The media white point as a fraction of D50: below 1 the absolute
    // colorimetric intent shows the picture darker than the relative one.
    double whiteScale = 1.0;
    std::uint32_t gridPoints = 33;
};
Bytes lutProfile(double version, const LutTables &tables);

// Profiles that are readable but describe no RGB pixels.
Bytes greyProfile();
Bytes labProfile();
Bytes rgbDeviceLink();

// Where the tag `signature` starts in `profile`; 0 when it has none.
std::uint32_t tagOffset(const Bytes &profile, std::uint32_t signature);

} // namespace colourtest
