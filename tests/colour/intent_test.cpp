// The BMP header's rendering intent chooses the profile's table.
#include "colour/colour.h"
#include "expected_pixels.h"
#include "test_profiles.h"

#include <gtest/gtest.h>

namespace {

using namespace colourtest;

// Steps a colour channel may be off, because colours between the table's grid points are
// interpolated.
constexpr int kLutTolerance = 2;
// Shared by the profile's media white and the expected pixels, so the two cannot drift apart.
// White at half light is 188 in each channel, far outside the tolerance.
constexpr double kWhiteScale = 0.5;

struct IntentCase
{
    const char *name;
    std::uint32_t field;
    colour::Intent intent;
    PixelMap expected;
};

std::uint32_t halfLight(std::uint32_t p)
{
    return scaledLight(p, kWhiteScale);
}

// The fields 1, 2, 4 and 8 each name an intent, and the rest must fall back to perceptual. 3 and 6
// are sums of valid values (1 + 2 and 2 + 4), so testing single bits instead of the whole field
// would fail here.
std::vector<IntentCase> intentCases()
{
    const auto swapRedGreen = [](std::uint32_t p) { return reorder(p, Mapping::SwapRedGreen); };
    const auto swapGreenBlue = [](std::uint32_t p) { return reorder(p, Mapping::SwapGreenBlue); };
    const auto identity = [](std::uint32_t p) { return p; };
    return {
        {"absent", 0, colour::Intent::Perceptual, swapRedGreen},
        {"business_saturation", 1, colour::Intent::Saturation, swapGreenBlue},
        {"graphics_relative", 2, colour::Intent::RelativeColorimetric, identity},
        {"unknown_3", 3, colour::Intent::Perceptual, swapRedGreen},
        {"images_perceptual", 4, colour::Intent::Perceptual, swapRedGreen},
        {"absolute", 8, colour::Intent::AbsoluteColorimetric, halfLight},
        {"unknown_combination", 6, colour::Intent::Perceptual, swapRedGreen},
        {"unknown_high", 0xFFFFFFFF, colour::Intent::Perceptual, swapRedGreen},
    };
}

TEST(ColourIntents, HeaderFieldChoosesTheProfilesTable)
{
    // Perceptual swaps red and green, colorimetric keeps the colours (and its
    // media white is half of D50), saturation swaps green and blue.
    const Bytes profile = lutProfile(
        kVersion4, {Mapping::SwapRedGreen, Mapping::Identity, Mapping::SwapGreenBlue, kWhiteScale});
    // One profile serves all cases: each intent gives differently changed pixels, so a wrongly
    // chosen table shows up as wrong colours.
    for (const IntentCase &c : intentCases()) {
        EXPECT_EQ(colour::intentFromHeaderField(c.field), c.intent) << c.name;
        const Pixels source = samplePixels();
        // The conversion works in place, so the source is kept for the comparison.
        Pixels pixels = source;
        EXPECT_TRUE(
            colour::convertFromProfile(profile, colour::intentFromHeaderField(c.field), pixels))
            << c.name;
        EXPECT_TRUE(near(source, pixels, c.expected, kLutTolerance)) << c.name;
    }
}

} // namespace
