// A deadline for one step of the start-up: unless it is destroyed first, a
// thread of its own calls `onExpiry` once `limit` has passed. Destroyed in
// time, it ends that thread, and `onExpiry` can no longer run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class StartDeadline
{
public:
    // `onExpiry` is expected to end the process: the owner's thread, which
    // did not finish in time, waits for it from the destructor on.
    StartDeadline(std::chrono::milliseconds limit, std::function<void()> onExpiry);
    ~StartDeadline();
    StartDeadline(const StartDeadline &) = delete;
    StartDeadline &operator=(const StartDeadline &) = delete;

private:
    void watch(std::chrono::milliseconds limit, const std::function<void()> &onExpiry);

    std::mutex mutex_;
    std::condition_variable finished_;
    bool met_ = false;
    std::thread watcher_;
};
