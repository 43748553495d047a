#include "ui/platform/ReadableWatch.h"

#include "Fixtures.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A pipe whose read end the watch observes; each Poke makes it readable until
// the function drains it.
struct ReadableWatchFixture : testing::Test
{
    int ends[2] = {-1, -1};
    int calls = 0;

    void SetUp() override { ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0); }
    void TearDown() override
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    void Poke() { ASSERT_EQ(::write(ends[1], "x", 1), 1); }
    void Drain()
    {
        char bytes[16];
        while (::read(ends[0], bytes, sizeof bytes) > 0) {
        }
    }
};

} // namespace

TEST_F(ReadableWatchFixture, RunsWhenReadableOnlyWhileEnabled)
{
    ReadableWatch watch(ends[0], [&] {
        ++calls;
        Drain();
    });
    Poke();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0) << "disabled from the start";
    watch.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return calls == 1; }));
    watch.SetEnabled(false);
    Poke();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    watch.SetEnabled(true);
    EXPECT_TRUE(WaitFor([&] { return calls == 2; }));
}

// As when a handler's error box runs its own loop: the descriptor is served
// there too, rather than left readable for the loop to spin on.
TEST_F(ReadableWatchFixture, ANestedLoopTheFunctionRunsServesItToo)
{
    bool servedInside = false;
    ReadableWatch watch(ends[0], [&] {
        ++calls;
        Drain();
        if (calls == 1) {
            Poke();
            servedInside = WaitFor([&] { return calls == 2; });
        }
    });
    watch.SetEnabled(true);
    Poke();
    ASSERT_TRUE(WaitFor([&] { return calls >= 1; }));
    EXPECT_TRUE(servedInside);
}
