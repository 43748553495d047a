// Colour management: converts a picture's pixels to sRGB from the colour space
// its file declares, an embedded ICC profile or a calibrated RGB space.
//
// Plain C++20 over LittleCMS 2. Pixels are 32-bit ARGB (0xAARRGGBB in native
// byte order, straight alpha); alpha is kept as it is. Every input is treated
// as hostile: LittleCMS runs silently, within a memory budget, and anything it
// cannot use leaves the pixels as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace colour {

enum class Intent
{
    Perceptual,
    RelativeColorimetric,
    Saturation,
    AbsoluteColorimetric,
};

// The intent of a BMP header's rendering intent field (the LCS_GM_* values).
// Perceptual when the field is absent (0) or holds no known value: the ICC's
// own default, and what viewers apply to pictures that say nothing.
Intent intentFromHeaderField(std::uint32_t field);

// A calibrated RGB colour space as a BMP V4/V5 header stores it.
struct CalibratedRgb
{
    // CIE XYZ of the red, green and blue endpoints, 2.30 fixed point.
    std::array<std::int32_t, 9> endpoints{};
    // Gamma of the red, green and blue channels, 16.16 fixed point.
    std::array<std::uint32_t, 3> gamma{};
};

// Profiles longer than this are not handed to LittleCMS. Real RGB profiles,
// LUT-based ones included, stay well below it.
inline constexpr std::size_t kMaxProfileSize = std::size_t{4} << 20;

// Converts `pixels` in place from the RGB colour space of `iccProfile` (v2 or
// v4, matrix/TRC or LUT-based) to sRGB. Returns false, leaving the pixels
// untouched, when the profile is empty, too long, unreadable, not RGB, or when
// LittleCMS cannot build the conversion.
bool convertFromProfile(std::span<const std::uint8_t> iccProfile, Intent intent,
                        std::span<std::uint32_t> pixels);

// Converts `pixels` in place to sRGB from the space of `fields`: the
// chromaticity of each endpoint's own X, Y and Z, the gammas, and the D65
// white point (the format defines none). Returns false, leaving the pixels
// untouched, when the space is sRGB as encoders write it (primaries within
// 0.005 of sRGB's, every gamma within 0.05 of 2.2), or when the endpoints or
// gammas are zero or impossible: such a space is taken as sRGB too.
bool convertFromCalibrated(const CalibratedRgb &fields, Intent intent,
                           std::span<std::uint32_t> pixels);

// The colour fields of a picture's file, as stored.
struct DeclaredColourSpace
{
    // The embedded ICC profile; empty when there is none.
    std::span<const std::uint8_t> iccProfile;
    // The header's rendering intent field (intentFromHeaderField); 0 when absent.
    std::uint32_t renderingIntent = 0;
    // The header's calibrated RGB fields, when it gives them as its colour space.
    std::optional<CalibratedRgb> calibrated;
};

// Converts `pixels` in place to sRGB from the colour space their file
// declares, with its rendering intent: the embedded profile when there is
// one, else the calibrated fields. Returns false, leaving the pixels
// untouched, when the file declares neither or nothing usable.
bool convertDeclared(const DeclaredColourSpace &declared, std::span<std::uint32_t> pixels);

} // namespace colour
