// A start-up step's deadline: met in time, it ends at once and never fires;
// missed, it fires once, on a thread that stays for the next deadline.
#include "ui/platform/StartDeadline.h"

#include "ThreadState.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Far beyond any wait of the test, however slow the machine.
constexpr auto kGenerousWait = 120s;

} // namespace

TEST(StartDeadline, DestroyedBeforeItsLimitReturnsAtOnceWithoutExpiring)
{
    // Shared with the owner's thread, which is left behind if the destructor hangs.
    struct State
    {
        std::atomic<bool> expired = false;
        std::promise<void> constructed, release, destroyed;
    };
    const auto state = std::make_shared<State>();
    std::future<void> constructed = state->constructed.get_future();
    std::future<void> destroyed = state->destroyed.get_future();
    std::thread([state] {
        {
            const StartDeadline deadline(1h, [state] { state->expired = true; });
            state->constructed.set_value();
            state->release.get_future().wait();
        }
        state->destroyed.set_value();
    }).detach();
    ASSERT_EQ(constructed.wait_for(kGenerousWait), std::future_status::ready);

    state->release.set_value();
    ASSERT_EQ(destroyed.wait_for(kGenerousWait), std::future_status::ready)
        << "the destructor waits for the hour's limit";
    EXPECT_FALSE(state->expired);
}

TEST(StartDeadline, PassedCallsItsExpiryOnce)
{
    std::atomic<int> expiries = 0;
    std::promise<void> expired;
    {
        const StartDeadline deadline(1ms, [&] {
            if (++expiries == 1)
                expired.set_value();
        });
        ASSERT_EQ(expired.get_future().wait_for(kGenerousWait), std::future_status::ready);
    }
    EXPECT_EQ(expiries, 1);
}

// One thread watches every deadline and is kept once they are passed: a
// thread ending would run the C library's thread-exit code in a normal run.
TEST(StartDeadline, AllAreWatchedByOneThreadThatStays)
{
    pid_t watchers[2] = {};
    for (pid_t &watcher : watchers) {
        std::promise<pid_t> expired;
        const StartDeadline deadline(1ms, [&] { expired.set_value(::gettid()); });
        std::future<pid_t> expiry = expired.get_future();
        ASSERT_EQ(expiry.wait_for(kGenerousWait), std::future_status::ready);
        watcher = expiry.get();
    }
    EXPECT_NE(watchers[0], ::gettid());
    EXPECT_EQ(watchers[0], watchers[1]) << "a thread for each deadline";

    const auto giveUp = std::chrono::steady_clock::now() + kGenerousWait;
    while (ThreadExists(watchers[0]) && !ThreadSleeps(watchers[0])) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the watching thread never waits";
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(ThreadExists(watchers[0])) << "the watching thread ended";

    // Woken by the deadlines going, it still watches the next one.
    std::promise<void> expired;
    const StartDeadline later(1ms, [&] { expired.set_value(); });
    EXPECT_EQ(expired.get_future().wait_for(kGenerousWait), std::future_status::ready);
}
