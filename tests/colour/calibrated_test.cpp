// Calibrated RGB spaces given by a header's endpoints and gammas.
#include "colour/colour.h"
#include "expected_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <memory>
#include <optional>

namespace {

using namespace colourtest;

// Endpoints are signed 2.30 fixed point, so 1.0 is stored as 1 << 30.
constexpr double kEndpointUnit = 1 << 30;
// Gammas are unsigned 16.16 fixed point: 2.2 becomes 144179.
constexpr double kGammaUnit = 1 << 16;
constexpr int kTolerance = 1;

// The third coordinate is implied as 1 - x - y.
struct Chromaticity
{
    double x, y;
};
using Primaries = std::array<Chromaticity, 3>;
using Gammas = std::array<double, 3>;

// Red, green, blue, the same order as the endpoints in the header fields.
constexpr Primaries kSRgb = {{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}};
// Adobe RGB (1998): sRGB's red and blue, a far greener green, gamma 563/256.
constexpr Primaries kAdobeRgb = {{{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}};
// About 2.199, so close to 2.2 that the gamma alone would pass for sRGB. The Adobe case is
// converted because of its green primary.
constexpr double kAdobeGamma = 563.0 / 256;
constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};
// sRGB's primaries in CIE XYZ adapted to D50, as an ICC profile has them.
constexpr double kSRgbD50[9] = {0.4361, 0.2225, 0.0139, 0.3851, 0.7169,
                                0.0971, 0.1431, 0.0606, 0.7141};

// Rounds to the nearest step: 0.64 gives 687194767. Values must stay below 2, the limit of a
// signed 2.30 field.
std::int32_t endpointField(double value)
{
    return std::int32_t(std::lround(value * kEndpointUnit));
}

// Takes the nine numbers as X, Y, Z of red, then green, then blue, and stores them unscaled.
colour::CalibratedRgb space(const double (&xyz)[9], const Gammas &gamma)
{
    colour::CalibratedRgb s;
    for (std::size_t i = 0; i < 9; ++i)
        s.endpoints[i] = endpointField(xyz[i]);
    for (std::size_t i = 0; i < 3; ++i)
        s.gamma[i] = std::uint32_t(std::lround(gamma[i] * kGammaUnit));
    return s;
}

colour::CalibratedRgb space(const double (&xyz)[9], double gamma)
{
    return space(xyz, {gamma, gamma, gamma});
}

// Endpoints as many encoders write them: chromaticity triples x, y, 1 - x - y.
colour::CalibratedRgb triples(const Primaries &primaries, const Gammas &gamma)
{
    // Red of sRGB, for example, becomes 0.64, 0.33, 0.03. Such a triple gives only the direction
    // of a primary, as its sum is 1 whatever the primary's real brightness.
    double xyz[9];
    for (std::size_t i = 0; i < 3; ++i) {
        xyz[3 * i] = primaries[i].x;
        xyz[3 * i + 1] = primaries[i].y;
        xyz[3 * i + 2] = 1 - primaries[i].x - primaries[i].y;
    }
    return space(xyz, gamma);
}

colour::CalibratedRgb triples(const Primaries &primaries, double gamma)
{
    return triples(primaries, {gamma, gamma, gamma});
}

// The way back from XYZ to x, y, dividing by the sum so that scale drops out. Red of kSRgbD50 sums
// to 0.6725 and gives about 0.648, 0.331, which is more than 0.005 away from sRGB's 0.64 in x. No
// primary may sum to zero.
Primaries chromaticities(const double (&xyz)[9])
{
    Primaries p;
    for (std::size_t i = 0; i < 3; ++i) {
        const double sum = xyz[3 * i] + xyz[3 * i + 1] + xyz[3 * i + 2];
        p[i] = {xyz[3 * i] / sum, xyz[3 * i + 1] / sum};
    }
    return p;
}

// Moves red only, to place a space just inside or just outside the distance at which it still
// counts as sRGB.
Primaries redMovedBy(double dx, double dy)
{
    Primaries p = kSRgb;
    p[0].x += dx;
    p[0].y += dy;
    return p;
}

// Works on its own copy and exchanges X, Y and Z of the two primaries; the gammas stay where they
// are.
colour::CalibratedRgb redGreenExchanged(colour::CalibratedRgb s)
{
    for (std::size_t i = 0; i < 3; ++i)
        std::swap(s.endpoints[i], s.endpoints[3 + i]);
    return s;
}

// What LittleCMS makes, in floating point, of a profile of these primaries,
// gammas and the D65 white.
PixelMap lcmsReference(const Primaries &primaries, const Gammas &gamma)
{
    // The Y of 1.0 is a placeholder: LittleCMS works out each primary's brightness from the white
    // point, so that the three add up to white.
    const cmsCIExyYTRIPLE xyY = {{primaries[0].x, primaries[0].y, 1.0},
                                 {primaries[1].x, primaries[1].y, 1.0},
                                 {primaries[2].x, primaries[2].y, 1.0}};
    cmsToneCurve *curves[3];
    for (std::size_t i = 0; i < 3; ++i)
        curves[i] = cmsBuildGamma(nullptr, gamma[i]);
    // The profile keeps its own copies of the curves, so they can be freed right after this call.
    cmsHPROFILE source = cmsCreateRGBProfile(&kD65, &xyY, curves);
    for (cmsToneCurve *curve : curves)
        cmsFreeToneCurve(curve);
    cmsHPROFILE sRgb = cmsCreate_sRGBProfile();
    // Shared ownership lets the returned function be copied and keeps the transform alive until
    // the last copy is gone. Without optimisation LittleCMS evaluates the real curves and matrix
    // rather than a precomputed shortcut.
    const std::shared_ptr<void> transform(
        cmsCreateTransform(source, TYPE_RGB_DBL, sRgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                           cmsFLAGS_NOOPTIMIZE),
        cmsDeleteTransform);
    // A finished transform no longer needs its profiles.
    cmsCloseProfile(source);
    cmsCloseProfile(sRgb);
    return [transform](std::uint32_t argb) {
        double rgb[3] = {(argb >> 16 & 0xFF) / 255.0, (argb >> 8 & 0xFF) / 255.0,
                         (argb & 0xFF) / 255.0};
        cmsDoTransform(transform.get(), rgb, rgb, 1);
        // Alpha bypasses the transform and is carried over unchanged.
        std::uint32_t out = argb & 0xFF000000;
        // Colours outside sRGB come out below 0 or above 1 in floating point. Unclamped, they
        // would spill into the bits of neighbouring channels. The shifts are 16, 8 and 0 for red,
        // green and blue.
        for (std::size_t i = 0; i < 3; ++i)
            out |= std::uint32_t(std::lround(std::clamp(rgb[i], 0.0, 1.0) * 255)) << (16 - 8 * i);
        return out;
    };
}

PixelMap lcmsReference(const Primaries &primaries, double gamma)
{
    return lcmsReference(primaries, {gamma, gamma, gamma});
}

// Each channel through its own gamma, then sRGB's curve: sRGB's primaries
// mix nothing.
PixelMap perChannelGamma(const Gammas &gamma)
{
    // Needs no LittleCMS, so it checks the conversion independently of that library. The gammas
    // are captured by value because the function outlives this call.
    return [gamma](std::uint32_t argb) {
        std::uint32_t out = argb & 0xFF000000;
        for (std::size_t i = 0; i < 3; ++i) {
            const int shift = 16 - 8 * int(i);
            const double v = (argb >> shift & 0xFF) / 255.0;
            out |= std::uint32_t(std::lround(encodeSRgb(std::pow(v, gamma[i])) * 255)) << shift;
        }
        return out;
    };
}

// One space and what converting from it should do to the sample pixels.
struct CalibratedCase
{
    const char *name;
    colour::CalibratedRgb space;
    std::optional<PixelMap> expected; // none: taken as sRGB, left as it is
};

std::uint32_t linear(std::uint32_t p)
{
    return linearToSRgb(p);
}

std::vector<CalibratedCase> calibratedCases()
{
    // The base of the broken spaces below. It is itself converted in gamma_1_srgb_primaries_d65,
    // so when a variant is left alone, the one thing changed in it is the reason.
    const colour::CalibratedRgb linearD65 = space(kSRgbPrimariesD65, 1.0);
    colour::CalibratedRgb oneGammaZero = linearD65;
    oneGammaZero.gamma[1] = 0;
    colour::CalibratedRgb negative = linearD65;
    // Turns red's Z negative.
    negative.endpoints[2] = -negative.endpoints[2];
    colour::CalibratedRgb collinear = linearD65;
    // Blue becomes half of red, so both have the same chromaticity and the primaries span no
    // triangle. The matrix built from them would have no inverse.
    for (std::size_t i = 0; i < 3; ++i)
        collinear.endpoints[6 + i] = collinear.endpoints[i] / 2;
    colour::CalibratedRgb zeroEndpoints = linearD65;
    zeroEndpoints.endpoints.fill(0);
    colour::CalibratedRgb hugeGamma = linearD65;
    // The largest value the field holds, just under 65536 in 16.16.
    hugeGamma.gamma.fill(0xFFFFFFFF);
    // Three different gammas show that each channel gets its own curve and that none is applied to
    // the wrong channel.
    const Gammas mixed = {1.0, 1.8, 2.2};
    // Cases come in pairs around the limits of what counts as sRGB. Gammas of 2.16 and 2.24 are
    // 0.04 from 2.2 and accepted, while 2.26 is 0.06 away and converted; red moved by 0.004 is
    // accepted, by 0.006 converted.
    return {
        // sRGB as encoders write it.
        {"srgb_chromaticity_triples_gamma_2_2", triples(kSRgb, 2.2), std::nullopt},
        {"srgb_xyz_endpoints_gamma_2_2", space(kSRgbPrimariesD65, 2.2), std::nullopt},
        {"srgb_triples_gammas_within_0_05", triples(kSRgb, {2.16, 2.24, 2.2}), std::nullopt},
        {"srgb_red_within_0_005", triples(redMovedBy(0.004, -0.004), 2.2), std::nullopt},
        // Anything else is converted with its own primaries and D65.
        {"srgb_triples_gamma_2_26", triples(kSRgb, 2.26),
         [](std::uint32_t p) {
             return mapChannels(p, [](double v) { return encodeSRgb(std::pow(v, 2.26)); });
         }},
        {"srgb_red_0_006_off", triples(redMovedBy(0.006, 0), 2.2),
         lcmsReference(redMovedBy(0.006, 0), 2.2)},
        {"adobe_rgb_triples", triples(kAdobeRgb, kAdobeGamma),
         lcmsReference(kAdobeRgb, kAdobeGamma)},
        {"gamma_1_srgb_triples", triples(kSRgb, 1.0), linear},
        {"gamma_1_srgb_primaries_d65", linearD65, linear},
        {"gamma_1_red_green_exchanged", redGreenExchanged(linearD65),
         [](std::uint32_t p) { return linear(reorder(p, Mapping::SwapRedGreen)); }},
        {"gammas_1_0_1_8_2_2", triples(kSRgb, mixed), perChannelGamma(mixed)},
        {"srgb_primaries_adapted_to_d50", space(kSRgbD50, 1.0),
         lcmsReference(chromaticities(kSRgbD50), 1.0)},
        // Fields that describe no colour space.
        {"all_zero", colour::CalibratedRgb{}, std::nullopt},
        {"gammas_zero", space(kSRgbPrimariesD65, 0.0), std::nullopt},
        {"one_gamma_zero", oneGammaZero, std::nullopt},
        {"endpoints_zero", zeroEndpoints, std::nullopt},
        {"negative_endpoint", negative, std::nullopt},
        {"endpoints_on_a_line", collinear, std::nullopt},
        {"gamma_too_large", hugeGamma, std::nullopt},
    };
}

// Checks the return value as well as the pixels, since a space taken as sRGB must report false and
// leave every pixel exactly as it was.
TEST(ColourCalibrated, ConvertedOrTakenAsSRgb)
{
    for (const CalibratedCase &c : calibratedCases()) {
        // The conversion works in place, so the untouched source is kept to compute the expected
        // colours from.
        const Pixels source = samplePixels();
        Pixels pixels = source;
        const bool converted =
            colour::convertFromCalibrated(c.space, colour::Intent::RelativeColorimetric, pixels);
        EXPECT_EQ(converted, c.expected.has_value()) << c.name;
        if (c.expected)
            EXPECT_TRUE(near(source, pixels, *c.expected, kTolerance)) << c.name;
        else
            EXPECT_EQ(pixels, source) << c.name;
    }
}

} // namespace
