// A deadline for one step of the start-up: unless it is destroyed first,
// `onExpiry` is called once `limit` has passed, on a thread that watches the
// deadlines. Destroyed in time, `onExpiry` can no longer run. One deadline
// at a time.
//
// The watching thread is made with the first deadline and kept for the
// rest of the process, waiting for the next: see KeptThread.h for why a
// thread is not left to end.
#pragma once

#include <chrono>
#include <functional>

class StartDeadline
{
public:
    // `onExpiry` is expected to end the process: the owner's thread, which
    // did not finish in time, waits for it from the destructor on.
    StartDeadline(std::chrono::milliseconds limit, std::function<void()> onExpiry);
    ~StartDeadline();
    StartDeadline(const StartDeadline &) = delete;
    StartDeadline &operator=(const StartDeadline &) = delete;
};
