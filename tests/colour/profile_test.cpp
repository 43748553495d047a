// Embedded ICC profiles of the kinds LittleCMS reads, v2 and v4, matrix/TRC
// and LUT-based, converted to sRGB.
#include "colour/colour.h"
#include "expected_pixels.h"
#include "test_profiles.h"

#include <gtest/gtest.h>

namespace {

using namespace colourtest;

// 8-bit transforms go through LittleCMS's precalculated tables; LUT-based
// profiles add the interpolation of their own tables.
constexpr int kMatrixTolerance = 1;
constexpr int kLutTolerance = 2;

struct ProfileCase
{
    const char *name;
    Bytes profile;
    PixelMap expected;
    int tolerance;
};

// The mapping is captured by value because the returned function outlives this call. With
// SwapRedGreen, 0xFFC08040 is expected to become 0xFF80C040.
PixelMap swapped(Mapping mapping)
{
    return [mapping](std::uint32_t p) { return reorder(p, mapping); };
}

// For profiles whose stored numbers are proportional to light: they must be encoded to be shown as
// sRGB, so a stored 128 becomes 188. All channels share one curve, so reordering before or after
// encoding gives the same pixel.
PixelMap swappedLinear(Mapping mapping)
{
    return [mapping](std::uint32_t p) { return linearToSRgb(reorder(p, mapping)); };
}

std::vector<ProfileCase> profileCases()
{
    // All three tables hold the same mapping, so these cases do not depend on which table the
    // intent selects.
    const LutTables swapRedGreen = {Mapping::SwapRedGreen, Mapping::SwapRedGreen,
                                    Mapping::SwapRedGreen};
    const LutTables swapGreenBlue = {Mapping::SwapGreenBlue, Mapping::SwapGreenBlue,
                                     Mapping::SwapGreenBlue};
    return {
        {"v2_matrix_srgb", matrixProfile(kVersion2, Curve::SRgb, Mapping::Identity),
         swapped(Mapping::Identity), kMatrixTolerance},
        {"v4_matrix_srgb", matrixProfile(kVersion4, Curve::SRgb, Mapping::Identity),
         swapped(Mapping::Identity), kMatrixTolerance},
        {"v2_matrix_red_green_primaries_exchanged",
         matrixProfile(kVersion2, Curve::SRgb, Mapping::SwapRedGreen),
         swapped(Mapping::SwapRedGreen), kMatrixTolerance},
        {"v4_matrix_red_green_primaries_exchanged",
         matrixProfile(kVersion4, Curve::SRgb, Mapping::SwapRedGreen),
         swapped(Mapping::SwapRedGreen), kMatrixTolerance},
        {"v2_matrix_linear", matrixProfile(kVersion2, Curve::Linear, Mapping::Identity),
         swappedLinear(Mapping::Identity), kMatrixTolerance},
        {"v4_matrix_linear_green_blue_exchanged",
         matrixProfile(kVersion4, Curve::Linear, Mapping::SwapGreenBlue),
         swappedLinear(Mapping::SwapGreenBlue), kMatrixTolerance},
        {"v2_lut_red_green_swapped", lutProfile(kVersion2, swapRedGreen),
         swapped(Mapping::SwapRedGreen), kLutTolerance},
        {"v4_lut_red_green_swapped", lutProfile(kVersion4, swapRedGreen),
         swapped(Mapping::SwapRedGreen), kLutTolerance},
        {"v4_lut_green_blue_swapped", lutProfile(kVersion4, swapGreenBlue),
         swapped(Mapping::SwapGreenBlue), kLutTolerance},
        {"v2_lut_identity", lutProfile(kVersion2, {}), swapped(Mapping::Identity), kLutTolerance},
    };
}

TEST(ColourProfiles, ConvertToSRgbKeepingAlpha)
{
    // The loop keeps the temporary vector alive to its end, so the reference to each case stays
    // valid.
    for (const ProfileCase &c : profileCases()) {
        const Pixels source = samplePixels();
        Pixels pixels = source;
        EXPECT_TRUE(colour::convertFromProfile(c.profile, colour::Intent::Perceptual, pixels))
            << c.name;
        // A conversion that reports success but leaves the pixels alone fails here in the cases
        // that swap or encode channels; the identity cases cannot tell the difference.
        EXPECT_TRUE(near(source, pixels, c.expected, c.tolerance)) << c.name;
    }
}

// `converted` is both the return value expected and the choice between swapped and untouched
// pixels.
struct DeviceClassCase
{
    const char *name;
    std::uint32_t deviceClass;
    bool converted;
};

TEST(ColourProfiles, EveryClassThatDescribesPixelsIsConverted)
{
    // The same matrix profile under each class: the class alone decides.
    const DeviceClassCase cases[] = {
        {"input", kInputClass, true},
        {"display", kDisplayClass, true},
        {"output", kOutputClass, true},
        {"colour_space", kColourSpaceClass, true},
        {"device_link", kLinkClass, false},
        {"abstract", kAbstractClass, false},
        {"named_colour", kNamedColourClass, false},
    };
    for (const DeviceClassCase &c : cases) {
        // Red and green are exchanged so that a conversion is visible; with an identity profile,
        // converted and refused pictures would look alike.
        const Bytes profile =
            matrixProfile(kVersion4, Curve::SRgb, Mapping::SwapRedGreen, c.deviceClass);
        const Pixels source = samplePixels();
        Pixels pixels = source;
        EXPECT_EQ(colour::convertFromProfile(profile, colour::Intent::Perceptual, pixels),
                  c.converted)
            << c.name;
        // A refused profile must leave the pixels exactly as they were, hence the identity map and
        // a tolerance of 0.
        const PixelMap expected =
            c.converted ? swapped(Mapping::SwapRedGreen) : swapped(Mapping::Identity);
        EXPECT_TRUE(near(source, pixels, expected, c.converted ? kMatrixTolerance : 0)) << c.name;
    }
}

TEST(ColourProfiles, ConvertEveryPixelOfALargePicture)
{
    // Enough pixels to be shared out among threads, in runs of uneven length.
    constexpr std::size_t kPixels = (std::size_t{1} << 21) + 3;
    // Red 0x20 and green 0x40 differ, so a pixel that is skipped, or converted twice, keeps
    // 0xFF204080 and is told from the expected 0xFF402080. The count is 2097155, which leaves 3
    // pixels over when divided by 4, 8 or 16.
    Pixels pixels(kPixels, 0xFF204080);
    ASSERT_TRUE(
        colour::convertFromProfile(matrixProfile(kVersion4, Curve::SRgb, Mapping::SwapRedGreen),
                                   colour::Intent::Perceptual, pixels));
    // Stops at the first wrong pixel; otherwise one fault could print about two million failures.
    // The match is exact, without the tolerance of the other matrix cases.
    for (std::size_t i = 0; i < kPixels; ++i)
        ASSERT_EQ(pixels[i], 0xFF402080u) << "pixel " << i;
}

} // namespace
