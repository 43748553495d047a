#include "ui/platform/StartDeadline.h"

StartDeadline::StartDeadline(std::chrono::milliseconds limit, std::function<void()> onExpiry)
    : watcher_([this, limit, expiry = std::move(onExpiry)] { watch(limit, expiry); })
{}

StartDeadline::~StartDeadline()
{
    {
        const std::lock_guard lock(mutex_);
        met_ = true;
    }
    finished_.notify_one();
    watcher_.join();
}

void StartDeadline::watch(std::chrono::milliseconds limit, const std::function<void()> &onExpiry)
{
    std::unique_lock lock(mutex_);
    // The lock is held through `onExpiry`: the step cannot be marked met
    // while the expiry is being handled, nor expire once it is met.
    if (!finished_.wait_for(lock, limit, [this] { return met_; }))
        onExpiry();
}
