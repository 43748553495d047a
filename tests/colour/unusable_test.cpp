// Profiles LittleCMS cannot read, or that describe no RGB pixels, leave the
// picture as it is.
#include "colour/colour.h"
#include "expected_pixels.h"
#include "test_profiles.h"

#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

using namespace colourtest;

constexpr std::size_t kHeaderSize = 128;
// Equal to the header size because the count is the first field after the header.
constexpr std::size_t kTagCount = 128;
constexpr std::size_t kColourSpaceField = 16;
// lut16 tag: signature, reserved, then input, output channels and grid points.
constexpr std::size_t kLut16Outputs = 9, kLut16GridPoints = 10;

struct UnusableCase
{
    const char *name;
    Bytes profile;
};

// Works on its own copy, so the caller's profile stays intact. at() throws if the patch would run
// past the end, so the length never changes.
Bytes patched(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> values)
{
    for (std::uint8_t v : values)
        bytes.at(at++) = v;
    return bytes;
}

Bytes truncated(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// lut16 tables claiming grids far beyond the memory LittleCMS may take.
Bytes hugeTableClaims()
{
    // Version 2, because the offsets patched below are those of the lut16 layout.
    Bytes profile = lutProfile(kVersion2, {});
    for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag}) {
        const std::uint32_t table = tagOffset(profile, tag);
        // With 3 inputs, 255 grid points and 15 outputs the table claims 255 * 255 * 255 * 15 =
        // 248720625 entries of 16 bits, about 497 MB. All three tables are patched, so each intent
        // meets such a claim.
        profile = patched(profile, table + kLut16Outputs, {15});
        profile = patched(profile, table + kLut16GridPoints, {255});
    }
    return profile;
}

std::vector<UnusableCase> unusableCases()
{
    // Swaps red and green, so a damaged copy that was applied after all would change the pixels.
    const Bytes valid = matrixProfile(kVersion4, Curve::SRgb, Mapping::SwapRedGreen);
    Bytes oversized = valid;
    // One byte over the limit, with zeros after an intact profile, so the length is the only thing
    // wrong.
    oversized.resize(colour::kMaxProfileSize + 1);
    return {
        {"empty", {}},
        {"not_a_profile", Bytes(600, 0x5A)},
        {"header_only", truncated(valid, kHeaderSize)},
        {"cut_in_the_tags", truncated(valid, valid.size() / 2)},
        {"tag_count_absurd", patched(valid, kTagCount, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"colour_space_cmyk", patched(valid, kColourSpaceField, {'C', 'M', 'Y', 'K'})},
        {"grey", greyProfile()},
        {"lab_abstract", labProfile()},
        {"rgb_device_link", rgbDeviceLink()},
        {"longer_than_accepted", oversized},
        {"huge_table_claims", hugeTableClaims()},
    };
}

TEST(ColourUnusableProfiles, LeaveThePixelsAsTheyAre)
{
    for (const UnusableCase &c : unusableCases()) {
        const Pixels source = samplePixels();
        Pixels pixels = source;
        // The same pixels go through all four intents, and an exact comparison follows each, so
        // the failure output appears from the first intent that alters them.
        for (colour::Intent intent :
             {colour::Intent::Perceptual, colour::Intent::RelativeColorimetric,
              colour::Intent::Saturation, colour::Intent::AbsoluteColorimetric}) {
            EXPECT_FALSE(colour::convertFromProfile(c.profile, intent, pixels)) << c.name;
            EXPECT_EQ(pixels, source) << c.name;
        }
    }
}

} // namespace
