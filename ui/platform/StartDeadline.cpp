#include "ui/platform/StartDeadline.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Armed
{
    std::uint64_t id;
    Clock::time_point limit;
    std::function<void()> onExpiry;
};

struct Watch
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Armed> armed;
    std::uint64_t nextId = 0;
    bool watching = false;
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
        const auto first =
            std::min_element(watch.armed.begin(), watch.armed.end(),
                             [](const Armed &a, const Armed &b) { return a.limit < b.limit; });
        if (first == watch.armed.end()) {
            watch.changed.wait(lock);
        } else if (Clock::now() < first->limit) {
            watch.changed.wait_until(lock, first->limit);
        } else {
            // The lock is held through the expiry: the step cannot be marked
            // met while the expiry is being handled, nor expire once it is met.
            const std::function<void()> onExpiry = std::move(first->onExpiry);
            watch.armed.erase(first);
            onExpiry();
        }
    }
}

} // namespace

StartDeadline::StartDeadline(std::chrono::milliseconds limit, std::function<void()> onExpiry)
{
    Watch &watch = Shared();
    {
        const std::lock_guard lock(watch.mutex);
        id_ = watch.nextId++;
        watch.armed.push_back({id_, Clock::now() + limit, std::move(onExpiry)});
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
        std::erase_if(watch.armed, [&](const Armed &armed) { return armed.id == id_; });
    }
    watch.changed.notify_one();
}
