// Every prefix of every fixture: a prefix that ends inside the headers is
// refused as cut short; a longer one is refused as cut short too, or decodes
// to an image of the full size.
// Run under the sanitizers this is where a read past the end shows up.
#include "bmp/bmp.h"
#include "fixtures.h"

#include <gtest/gtest.h>

namespace bmptest {
namespace {

std::uint32_t infoHeaderSize(const Bytes &file)
{
    return file[14] | file[15] << 8 | file[16] << 16 | static_cast<std::uint32_t>(file[17]) << 24;
}

class Prefixes : public testing::TestWithParam<DecodeCase>
{};

TEST_P(Prefixes, FailCleanlyOrDecode)
{
    const DecodeCase &c = GetParam();
    const std::size_t headersEnd = 14 + infoHeaderSize(c.file);
    for (std::size_t length = 0; length < c.file.size(); ++length) {
        const bmp::Result result = bmp::decode({c.file.data(), length});
        if (length < headersEnd) {
            EXPECT_FALSE(result.ok) << "prefix of " << length << " bytes";
        }
        if (!result.ok) {
            EXPECT_EQ(result.kind, bmp::ReasonKind::Truncated)
                << "prefix of " << length << " bytes: " << result.error;
            EXPECT_FALSE(result.error.empty()) << "prefix of " << length << " bytes";
            continue;
        }
        EXPECT_EQ(result.image.width, c.width) << "prefix of " << length << " bytes";
        EXPECT_EQ(result.image.height, c.height) << "prefix of " << length << " bytes";
        if (result.image.embedded == bmp::Embedded::None && c.width * c.height != 0) {
            ASSERT_NE(result.image.pixels, nullptr) << "prefix of " << length << " bytes";
            // Read every pixel, so that the sanitizers see a short buffer.
            std::uint32_t any = 0;
            for (std::size_t i = 0; i < std::size_t{result.image.width} * result.image.height; ++i)
                any |= result.image.pixels[i];
            volatile std::uint32_t sink = any;
            (void)sink;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Prefixes, testing::ValuesIn(allDecodeCases()), CaseName{});

} // namespace
} // namespace bmptest
