#include "ui/platform/StartDeadline.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct StartDeadline::Watch
{
    std::mutex mutex;
    std::condition_variable finished;
    bool met = false;
    std::function<void()> onExpiry;
};

StartDeadline::StartDeadline(std::chrono::milliseconds limit, std::function<void()> onExpiry)
    : watch_(std::make_shared<Watch>())
{
    watch_->onExpiry = std::move(onExpiry);
    std::thread([watch = watch_, limit] {
        std::unique_lock lock(watch->mutex);
        // The lock is held through the expiry: the step cannot be marked met
        // while the expiry is being handled, nor expire once it is met.
        if (!watch->finished.wait_for(lock, limit, [&] { return watch->met; }))
            watch->onExpiry();
    }).detach();
}

// The thread is not waited for: it ends on its own once it wakes, and a
// thread that has been sleeping takes a while to be scheduled again, which
// would hold up the start for nothing.
StartDeadline::~StartDeadline()
{
    {
        const std::lock_guard lock(watch_->mutex);
        watch_->met = true;
    }
    watch_->finished.notify_one();
}
