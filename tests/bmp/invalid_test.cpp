// Files that are not valid bitmaps are refused with a reason.
#include "bmp/bmp.h"
#include "fixtures.h"

#include <cctype>
#include <gtest/gtest.h>
#include <sys/mman.h>

namespace bmptest {
namespace {

class Invalid : public testing::TestWithParam<InvalidCase>
{};

TEST_P(Invalid, IsRefusedWithReason)
{
    const InvalidCase &c = GetParam();
    const bmp::Result result = bmp::decode(c.file);
    EXPECT_FALSE(result.ok) << "decoded to " << result.image.width << " x " << result.image.height;
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(result.image.pixels, nullptr);
    EXPECT_EQ(result.kind, c.kind);
    if (!c.reason.empty()) {
        EXPECT_EQ(result.error, c.reason);
    }
}

// One line that goes on after "<program>: <path>: ", without a full stop.
TEST_P(Invalid, ReasonReadsAsPartOfALine)
{
    const std::string reason = bmp::decode(GetParam().file).error;
    ASSERT_FALSE(reason.empty());
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(reason.front()))) << reason;
    EXPECT_NE(reason.back(), '.') << reason;
    EXPECT_EQ(reason.find_first_of("\n\r"), std::string::npos) << reason;
    EXPECT_NE(reason.find(": "), std::string::npos) << "names the part of the file: " << reason;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Invalid, testing::ValuesIn(invalidCases()), CaseName{});

TEST(Invalid, EmptyInput)
{
    const bmp::Result result = bmp::decode({});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.kind, bmp::ReasonKind::Truncated);
}

// Refused by its size alone: the pages of the mapping are never touched.
TEST(Invalid, InputBeyondTheFileSizeLimit)
{
    const std::size_t size = bmp::kMaxFileSize + 1;
    void *pages =
        ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    const bmp::Result result = bmp::decode({static_cast<const std::uint8_t *>(pages), size});
    ::munmap(pages, size);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.kind, bmp::ReasonKind::Budget);
    EXPECT_EQ(result.error, "file: 1073741825 bytes, beyond the limit of 1073741824");
}

} // namespace
} // namespace bmptest
