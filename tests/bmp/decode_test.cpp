// Every fixture decodes to exactly the image its case states.
#include "fixtures.h"
#include "pixel_compare.h"

#include <gtest/gtest.h>

namespace bmptest {
namespace {

// Decodes each fixture and compares the result with the image its case states. toDecoder() turns
// the fixtures' enum into the decoder's so that the two can be compared. After the fields common
// to all cases, the test expects either nothing, exact pixels, or an embedded stream without
// pixels.
bmp::Embedded toDecoder(EmbeddedKind kind)
{
    switch (kind) {
    case EmbeddedKind::Png:
        return bmp::Embedded::Png;
    case EmbeddedKind::Jpeg:
        return bmp::Embedded::Jpeg;
    case EmbeddedKind::None:
        break;
    }
    return bmp::Embedded::None;
}

class Decode : public testing::TestWithParam<DecodeCase>
{};

TEST_P(Decode, GivesExactImage)
{
    const DecodeCase &c = GetParam();
    const bmp::Result result = bmp::decode(c.file);
    ASSERT_TRUE(result.ok) << result.error;
    const bmp::Image &image = result.image;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.monochrome, c.monochrome);
    EXPECT_EQ(image.iccProfile, c.iccProfile);
    EXPECT_EQ(image.embedded, toDecoder(c.embedded));
    // The empty picture is tested first because it has neither pixels nor a stream, even if its
    // case names an embedded kind.
    if (c.width * c.height == 0) {
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_TRUE(image.embeddedStream.empty());
    } else if (c.embedded == EmbeddedKind::None) {
        EXPECT_TRUE(samePixels(image, c.pixels));
    } else {
        EXPECT_EQ(image.embeddedStream, c.embeddedStream);
        EXPECT_EQ(image.pixels, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Decode, testing::ValuesIn(allDecodeCases()), CaseName{});
INSTANTIATE_TEST_SUITE_P(LongPictures, Decode, testing::ValuesIn(longPictureCases()), CaseName{});

} // namespace
} // namespace bmptest
