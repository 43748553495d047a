// A side thread leaves its maker's processor, unless it may use no other, and
// may then use every processor it could before.
#include "ComponentTesting.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

cpu_set_t SetOf(std::initializer_list<int> processors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int processor : processors)
        CPU_SET(processor, &set);
    return set;
}

std::vector<int> ProcessorsOf(const cpu_set_t &set)
{
    std::vector<int> processors;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &set))
            processors.push_back(processor);
    return processors;
}

cpu_set_t AllowedNow()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    EXPECT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    return allowed;
}

// Runs `body` in a thread of its own that may use only `processors`: the
// test's own thread keeps its processors.
template <class Body> void InThreadOn(const cpu_set_t &processors, Body body)
{
    std::thread([&] {
        ASSERT_EQ(::sched_setaffinity(0, sizeof processors, &processors), 0);
        body();
    }).join();
}

} // namespace

TEST(ThreadPlacement, ElsewhereIsEveryAllowedProcessorButTheOneLeft)
{
    struct Case
    {
        std::initializer_list<int> allowed;
        int left;
        std::vector<int> elsewhere; // empty: none, the thread stays
    };
    const Case cases[] = {
        {{0, 1, 2}, 1, {0, 2}},    // the rest
        {{0, 1}, 0, {1}},          // the other one
        {{5, 9, 63}, 63, {5, 9}},  // the last one of a sparse set
        {{3}, 3, {}},              // the only one it may use
        {{0, 2}, 1, {}},           // not among them: nothing to leave
        {{0, 1}, -1, {}},          // the maker's processor unknown
        {{0, 1}, CPU_SETSIZE, {}}, // beyond any set
    };
    for (const Case &c : cases) {
        const std::optional<cpu_set_t> elsewhere =
            ThreadPlacementTesting::Elsewhere(SetOf(c.allowed), c.left);
        EXPECT_EQ(elsewhere ? ProcessorsOf(*elsewhere) : std::vector<int>{}, c.elsewhere)
            << "leaving " << c.left;
    }
}

TEST(ThreadPlacement, LeavesItsProcessorAndMayUseAllItsProcessorsAgain)
{
    const std::vector<int> processors = ProcessorsOf(AllowedNow());
    if (processors.size() < 2)
        GTEST_SKIP() << "one processor only";
    const cpu_set_t two = SetOf({processors[0], processors[1]});
    InThreadOn(two, [&] {
        const int here = ThreadPlacement::CurrentProcessor();
        ASSERT_TRUE(here == processors[0] || here == processors[1]);
        const int movedTo = ThreadPlacementTesting::MoveOff(here);
        EXPECT_EQ(movedTo, here == processors[0] ? processors[1] : processors[0]);
        EXPECT_EQ(ProcessorsOf(AllowedNow()), ProcessorsOf(two));
    });
}

TEST(ThreadPlacement, StaysOnItsOnlyProcessor)
{
    const cpu_set_t one = SetOf({ProcessorsOf(AllowedNow()).front()});
    InThreadOn(one, [&] {
        EXPECT_EQ(ThreadPlacementTesting::MoveOff(ThreadPlacement::CurrentProcessor()), -1);
        EXPECT_EQ(ProcessorsOf(AllowedNow()), ProcessorsOf(one));
    });
}
