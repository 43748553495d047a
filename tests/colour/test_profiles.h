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

// ICC profile device classes (header field at byte 12).
inline constexpr std::uint32_t kInputClass = 0x73636E72;       // 'scnr'
inline constexpr std::uint32_t kDisplayClass = 0x6D6E7472;     // 'mntr'
inline constexpr std::uint32_t kOutputClass = 0x70727472;      // 'prtr'
inline constexpr std::uint32_t kColourSpaceClass = 0x73706163; // 'spac'
inline constexpr std::uint32_t kLinkClass = 0x6C696E6B;        // 'link'
inline constexpr std::uint32_t kAbstractClass = 0x61627374;    // 'abst'
inline constexpr std::uint32_t kNamedColourClass = 0x6E6D636C; // 'nmcl'

// A matrix/TRC RGB profile with sRGB's white and primaries; `mapping` exchanges
// primaries, so that a pixel stored as (r, g, b) means sRGB (g, r, b) for
// SwapRedGreen.
Bytes matrixProfile(double version, Curve curve, Mapping mapping,
                    std::uint32_t deviceClass = kDisplayClass);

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
