// The choice between what a file declares: its embedded profile, its
// calibrated fields, and its rendering intent.
#include "colour/colour.h"
#include "expected_pixels.h"
#include "test_profiles.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace colourtest;

constexpr double kEndpointUnit = 1 << 30;
constexpr double kGammaUnit = 1 << 16;
// Results that went through lookup tables are allowed a larger difference than those of a matrix
// and curves.
constexpr int kLutTolerance = 2, kMatrixTolerance = 1;
// The header's rendering intent values (LCS_GM_*).
constexpr std::uint32_t kBusiness = 1, kGraphics = 2;

// The primaries are always sRGB's, so the gamma alone decides: 1.0 has to be converted, 2.2 is
// taken as sRGB.
colour::CalibratedRgb calibrated(double gamma)
{
    colour::CalibratedRgb s;
    for (std::size_t i = 0; i < 9; ++i)
        s.endpoints[i] = std::int32_t(std::lround(kSRgbPrimariesD65[i] * kEndpointUnit));
    s.gamma.fill(std::uint32_t(std::lround(gamma * kGammaUnit)));
    return s;
}

// Captures the mapping by value, as the returned function is stored in the case table and called
// later.
PixelMap reordered(Mapping mapping)
{
    return [mapping](std::uint32_t p) { return reorder(p, mapping); };
}

// What a file declares, and the result expected from it. An empty profile means that none is
// embedded.
struct DeclaredCase
{
    const char *name;
    Bytes profile;
    std::uint32_t renderingIntent;
    std::optional<colour::CalibratedRgb> calibrated;
    std::optional<PixelMap> expected; // none: left as stored
    int tolerance;
};

std::vector<DeclaredCase> declaredCases()
{
    // With sRGB's own curve the profile only exchanges channels, so its effect cannot be confused
    // with that of the calibrated fields, which change brightness.
    const Bytes swapRedGreen = matrixProfile(kVersion4, Curve::SRgb, Mapping::SwapRedGreen);
    // Perceptual swaps red and green, colorimetric keeps the colours,
    // saturation swaps green and blue.
    const Bytes byIntent =
        lutProfile(kVersion4, {Mapping::SwapRedGreen, Mapping::Identity, Mapping::SwapGreenBlue});
    // Where profile and calibrated fields are both present, the fields have gamma 1.0 and would
    // visibly alter the pixels if used. The unreadable profile therefore shows that there is no
    // falling back to them: the pixels stay as stored. The last three cases share one profile and
    // differ only in the header's intent, where 0 selects perceptual, 1 saturation and 2 relative
    // colorimetric.
    return {
        {"nothing", {}, 0, std::nullopt, std::nullopt, 0},
        {"profile", swapRedGreen, 0, std::nullopt, reordered(Mapping::SwapRedGreen),
         kMatrixTolerance},
        {"calibrated", {}, 0, calibrated(1.0), linearToSRgb, kMatrixTolerance},
        {"calibrated_meant_as_srgb", {}, 0, calibrated(2.2), std::nullopt, 0},
        {"profile_before_calibrated", swapRedGreen, 0, calibrated(1.0),
         reordered(Mapping::SwapRedGreen), kMatrixTolerance},
        {"unreadable_profile_before_calibrated", Bytes(300, 0x5A), 0, calibrated(1.0), std::nullopt,
         0},
        {"intent_absent_perceptual", byIntent, 0, std::nullopt, reordered(Mapping::SwapRedGreen),
         kLutTolerance},
        {"intent_business_saturation", byIntent, kBusiness, std::nullopt,
         reordered(Mapping::SwapGreenBlue), kLutTolerance},
        {"intent_graphics_relative", byIntent, kGraphics, std::nullopt,
         reordered(Mapping::Identity), kLutTolerance},
    };
}

// A declaration that leads to no conversion must return false and leave the pixels identical, not
// merely close.
TEST(ColourDeclared, TheProfileFirstThenTheCalibratedFields)
{
    for (const DeclaredCase &c : declaredCases()) {
        // Kept aside because the conversion overwrites its pixels, and the expected colours are
        // computed from the originals.
        const Pixels source = samplePixels();
        Pixels pixels = source;
        const bool converted =
            colour::convertDeclared({c.profile, c.renderingIntent, c.calibrated}, pixels);
        EXPECT_EQ(converted, c.expected.has_value()) << c.name;
        if (c.expected)
            EXPECT_TRUE(near(source, pixels, *c.expected, c.tolerance)) << c.name;
        else
            EXPECT_EQ(pixels, source) << c.name;
    }
}

} // namespace
