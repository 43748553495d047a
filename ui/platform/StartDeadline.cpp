#include "ui/platform/StartDeadline.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Watch
{
    std::mutex mutex;
    std::condition_variable changed;
    bool watching = false;
    // The deadline being watched; a new one, or none, changes the round.
    std::uint64_t round = 0;
    bool armed = false;
    Clock::time_point limit;
    std::function<void()> onExpiry;
};

// Never destroyed: the watching thread waits on it until the process ends.
Watch &Shared()
{
    static auto *const watch = new Watch;
    return *watch;
}

[[noreturn]] void WatchDeadlines(Watch &watch)
{
    std::unique_lock lock(watch.mutex);
    for (;;) {
        watch.changed.wait(lock, [&] { return watch.armed; });
        const std::uint64_t round = watch.round;
        if (watch.changed.wait_until(lock, watch.limit, [&] { return watch.round != round; }))
            continue;
        // The lock is held through the expiry: the step cannot be marked met
        // while the expiry is being handled, nor expire once it is met.
        watch.armed = false;
        const std::function<void()> onExpiry = std::move(watch.onExpiry);
        onExpiry();
    }
}

} // namespace

StartDeadline::StartDeadline(std::chrono::milliseconds limit, std::function<void()> onExpiry)
{
    Watch &watch = Shared();
    {
        const std::lock_guard lock(watch.mutex);
        ++watch.round;
        watch.armed = true;
        watch.limit = Clock::now() + limit;
        watch.onExpiry = std::move(onExpiry);
        if (!watch.watching) {
            watch.watching = true;
            std::thread([&watch] { WatchDeadlines(watch); }).detach();
            return;
        }
    }
    watch.changed.notify_one();
}

// The thread is not waited for: it goes back to waiting once it wakes, and a
// thread that has been sleeping takes a while to be scheduled again, which
// would hold up the start for nothing.
StartDeadline::~StartDeadline()
{
    Watch &watch = Shared();
    {
        const std::lock_guard lock(watch.mutex);
        ++watch.round;
        watch.armed = false;
        watch.onExpiry = nullptr;
    }
    watch.changed.notify_one();
}
