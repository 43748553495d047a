// A deadline for one step of the start-up: unless it is destroyed first, a
// thread of its own calls `onExpiry` once `limit` has passed. Destroyed in
// time, it tells that thread to end, and `onExpiry` can no longer run.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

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
    struct Watch;
    // Shared with the thread, which may still be waking up when this goes.
    std::shared_ptr<Watch> watch_;
};
