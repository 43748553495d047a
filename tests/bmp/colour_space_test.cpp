// The colour space fields of the 108- and 124-byte headers come out as stored.
#include "bmp/bmp.h"
#include "bmp_writer.h"
#include "fixtures.h"

#include <gtest/gtest.h>
#include <optional>

namespace bmptest {
namespace {

// Checks that the rendering intent and the calibrated colour values of a header reach the decoded
// image. write() makes a one-pixel file for a case and, if the header is long enough, puts kStored
// into it; the test decodes that file and compares both results with the case. The long headers
// hold kStored whatever their colour space type, so the sRGB, embedded and linked cases show that
// the values are reported only for the calibrated type.
constexpr std::uint32_t kCsCalibratedRgb = 0;
constexpr std::uint32_t kIntentGraphics = 2;
constexpr std::uint32_t kIntentImages = 4;
constexpr std::uint32_t kIntentAbsolute = 8;
// Where the endpoints sit in a file: after the 14-byte file header, at offset
// 60 of the info header; the gammas follow them.
constexpr std::size_t kEndpointsAt = 14 + 60;

// Primaries near sRGB's with a negative Z, and gammas 1.0, 2.2 and 0.5.
const bmp::CalibratedRgb kStored = {
    .endpoints = {0x1A5E3540, 0x0DA1C4C0, -0x00000042, 0x16E2BDC0, 0x2DC8B880, 0x04A6F9C0,
                  0x09311C40, 0x03DB98C0, 0x3CDA7A40},
    .gamma = {0x00010000, 0x00023333, 0x00008000},
};

// expectedCalibrated is empty where the image must report no calibrated values, even if the file
// holds some.
struct ColourSpaceCase
{
    std::string name;
    std::uint32_t headerSize;
    std::uint32_t csType;
    std::uint32_t intent;
    std::uint32_t expectedIntent;
    std::optional<bmp::CalibratedRgb> expectedCalibrated;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type.
void PrintTo(const ColourSpaceCase &c, std::ostream *os)
{
    *os << c.name;
}

Bytes write(const ColourSpaceCase &c)
{
    BmpFile file;
    file.info = {.size = c.headerSize,
                 .width = 1,
                 .height = 1,
                 .bitCount = 24,
                 .csType = c.csType,
                 .intent = c.intent};
    file.pixels = packImage(24, 1, {0x102030});
    Bytes bytes = file.write();
    // Nine endpoints and three gammas of 4 bytes fill offsets 60 to 107, exactly the end of a
    // 108-byte header. In a shorter one they would run over the data behind it.
    if (c.headerSize >= 108) {
        Bytes fields;
        // The cast keeps the two's complement bits: -0x42 is stored as 0xFFFFFFBE.
        for (std::int32_t endpoint : kStored.endpoints)
            putU32(fields, static_cast<std::uint32_t>(endpoint));
        for (std::uint32_t gamma : kStored.gamma)
            putU32(fields, gamma);
        // Overwrites in place, so the file keeps its length and the pixel data its position.
        std::copy(fields.begin(), fields.end(), bytes.begin() + kEndpointsAt);
    }
    return bytes;
}

class ColourSpace : public testing::TestWithParam<ColourSpaceCase>
{};

TEST_P(ColourSpace, FieldsAsStored)
{
    const ColourSpaceCase &c = GetParam();
    const bmp::Result result = bmp::decode(write(c));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.image.renderingIntent, c.expectedIntent);
    EXPECT_EQ(result.image.calibrated, c.expectedCalibrated);
}

// An intent of 0x77 matches none of the constants above and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Headers, ColourSpace,
    testing::Values(
        ColourSpaceCase{"header40_has_neither", 40, kCsCalibratedRgb, 0, 0, std::nullopt},
        ColourSpaceCase{"header56_has_neither", 56, kCsCalibratedRgb, 0, 0, std::nullopt},
        ColourSpaceCase{"os2_header64_has_neither", 64, kCsCalibratedRgb, 0, 0, std::nullopt},
        ColourSpaceCase{"header108_calibrated", 108, kCsCalibratedRgb, 0, 0, kStored},
        ColourSpaceCase{"header108_srgb", 108, kCsSrgb, 0, 0, std::nullopt},
        ColourSpaceCase{"header124_calibrated_images", 124, kCsCalibratedRgb, kIntentImages,
                        kIntentImages, kStored},
        ColourSpaceCase{"header124_srgb_absolute", 124, kCsSrgb, kIntentAbsolute, kIntentAbsolute,
                        std::nullopt},
        ColourSpaceCase{"header124_embedded_graphics", 124, kCsEmbedded, kIntentGraphics,
                        kIntentGraphics, std::nullopt},
        ColourSpaceCase{"header124_intent_unknown_kept", 124, kCsLinked, 0x77, 0x77, std::nullopt}),
    CaseName{});

} // namespace
} // namespace bmptest
