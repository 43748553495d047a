// A start-up step's deadline: met in time, it ends at once and never fires;
// missed, it fires once.
#include "ui/platform/StartDeadline.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Far beyond any wait of the test, however slow the machine.
constexpr auto kGenerousWait = 120s;

std::set<pid_t> ThreadsOfThisProcess()
{
    std::set<pid_t> threads;
    for (const QString &name : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs))
        if (const int tid = name.toInt(); tid > 0)
            threads.insert(tid);
    return threads;
}

// Whether the thread sleeps: the third field of its stat line is 'S'.
bool Sleeps(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 2, 1) == "S";
}

} // namespace

TEST(StartDeadline, DestroyedBeforeItsLimitReturnsAtOnceWithoutExpiring)
{
    // Shared with the owner's thread, which is left behind if the destructor hangs.
    struct State
    {
        std::atomic<bool> expired = false;
        std::atomic<pid_t> owner = 0;
        std::promise<void> constructed, release, destroyed;
    };
    const auto state = std::make_shared<State>();
    std::future<void> constructed = state->constructed.get_future();
    std::future<void> destroyed = state->destroyed.get_future();
    const std::set<pid_t> before = ThreadsOfThisProcess();
    std::thread([state] {
        state->owner = ::gettid();
        {
            const StartDeadline deadline(1h, [state] { state->expired = true; });
            state->constructed.set_value();
            state->release.get_future().wait();
        }
        state->destroyed.set_value();
    }).detach();
    ASSERT_EQ(constructed.wait_for(kGenerousWait), std::future_status::ready);

    // The deadline's own thread must be waiting for its limit already, or a
    // destructor that forgets to wake it would pass unnoticed.
    const auto giveUp = std::chrono::steady_clock::now() + kGenerousWait;
    const auto watcherWaits = [&] {
        bool found = false;
        for (const pid_t thread : ThreadsOfThisProcess()) {
            if (before.count(thread) || thread == state->owner)
                continue;
            if (!Sleeps(thread))
                return false;
            found = true;
        }
        return found;
    };
    while (!watcherWaits()) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the deadline's thread never waits";
        std::this_thread::sleep_for(1ms);
    }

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
