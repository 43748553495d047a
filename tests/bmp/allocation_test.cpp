// What the decoder allocates: nothing large for a file it refuses (limits are
// checked before anything is allocated), and for a valid file no block larger
// than its output image. The program's operator new is replaced to record the
// largest request made while a decode runs, so these tests are an executable
// of their own.
#include "allocation_watch.h"
#include "bmp/bmp.h"
#include "fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace bmptest {
namespace {

std::size_t largestAllocationWhileDecoding(const Bytes &file)
{
    startWatchingAllocations();
    bmp::decode(file);
    return stopWatchingAllocations();
}

constexpr std::size_t kSmall = 64 * 1024;

class RefusedAllocation : public testing::TestWithParam<InvalidCase>
{};

TEST_P(RefusedAllocation, AllocatesNothingLarge)
{
    EXPECT_LT(largestAllocationWhileDecoding(GetParam().file), kSmall);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RefusedAllocation, testing::ValuesIn(invalidCases()),
                         CaseName{});

class DecodedAllocation : public testing::TestWithParam<DecodeCase>
{};

TEST_P(DecodedAllocation, NoBlockLargerThanTheImage)
{
    const DecodeCase &c = GetParam();
    const std::size_t image = std::size_t{c.width} * c.height * sizeof(std::uint32_t);
    EXPECT_LE(largestAllocationWhileDecoding(c.file), std::max(image, kSmall));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DecodedAllocation, testing::ValuesIn(allDecodeCases()),
                         CaseName{});
INSTANTIATE_TEST_SUITE_P(LongPictures, DecodedAllocation, testing::ValuesIn(longPictureCases()),
                         CaseName{});

} // namespace
} // namespace bmptest
