// LittleCMS's memory within one conversion is bounded.
#include "colour/lcms_session.h"

#include <gtest/gtest.h>
#include <lcms2_plugin.h>
#include <thread>

namespace {

constexpr cmsUInt32Number kMiB = 1 << 20;

// With the budget all but 2 MiB used up, requests on either side of the remaining room show what
// is counted. The steps depend on each other, since later sizes assume the earlier blocks are
// still held.
TEST(ColourMemoryBudget, AllocationsBeyondTheBudgetFail)
{
    const colour::LcmsSession session;
    ASSERT_NE(session.context(), nullptr);
    const cmsContext context = session.context();

    EXPECT_EQ(_cmsMalloc(context, colour::kMemoryBudget + 1), nullptr);
    void *most = _cmsMalloc(context, colour::kMemoryBudget - 2 * kMiB);
    ASSERT_NE(most, nullptr);
    EXPECT_EQ(_cmsMalloc(context, 4 * kMiB), nullptr) << "the budget counts what is held";
    // A failed reallocation leaves the old block valid, so it stays held here and is freed further
    // down.
    EXPECT_EQ(_cmsRealloc(context, most, colour::kMemoryBudget + kMiB), nullptr);

    void *small = _cmsMalloc(context, kMiB);
    ASSERT_NE(small, nullptr);
    // Old and new block together would need 2.5 MiB where at most 2 MiB is left, so this succeeds
    // only if the budget charges the growth and not the whole new size.
    void *grown = _cmsRealloc(context, small, kMiB + kMiB / 2);
    ASSERT_NE(grown, nullptr);
    _cmsFree(context, grown);

    _cmsFree(context, most);
    void *again = _cmsMalloc(context, 4 * kMiB);
    EXPECT_NE(again, nullptr) << "freed memory returns to the budget";
    _cmsFree(context, again);
}

TEST(ColourMemoryBudget, EachSessionStartsWithTheWholeBudget)
{
    // The session is destroyed at the end of each round, so anything still counted from the first
    // would make the second allocation fail.
    for (int round = 0; round < 2; ++round) {
        const colour::LcmsSession session;
        void *most = _cmsMalloc(session.context(), colour::kMemoryBudget - 2 * kMiB);
        EXPECT_NE(most, nullptr) << "round " << round;
        _cmsFree(session.context(), most);
    }
}

TEST(ColourMemoryBudget, MemoryFreedOnAnotherThreadReturnsToTheBudget)
{
    const colour::LcmsSession session;
    void *most = _cmsMalloc(session.context(), colour::kMemoryBudget - 2 * kMiB);
    ASSERT_NE(most, nullptr);
    // The join makes sure the free has finished before the next allocation. A tally kept per
    // thread would miss it.
    std::thread([&] { _cmsFree(session.context(), most); }).join();
    void *again = _cmsMalloc(session.context(), colour::kMemoryBudget - 2 * kMiB);
    EXPECT_NE(again, nullptr);
    _cmsFree(session.context(), again);
}

} // namespace
