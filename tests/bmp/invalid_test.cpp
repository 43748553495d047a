// Files that are not valid bitmaps are refused with a reason.
#include "bmp/bmp.h"
#include "fixtures.h"

#include <gtest/gtest.h>

namespace bmptest {
namespace {

class Invalid : public testing::TestWithParam<InvalidCase>
{};

TEST_P(Invalid, IsRefusedWithReason)
{
    const bmp::Result result = bmp::decode(GetParam().file);
    EXPECT_FALSE(result.ok) << "decoded to " << result.image.width << " x " << result.image.height;
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(result.image.pixels, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Invalid, testing::ValuesIn(invalidCases()), CaseName{});

TEST(Invalid, EmptyInput)
{
    EXPECT_FALSE(bmp::decode({}).ok);
}

} // namespace
} // namespace bmptest
