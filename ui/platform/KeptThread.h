// A thread that, its work done, waits to be ended instead of ending.
//
// A thread that ends runs the C library's thread-exit code, its resolver's
// clean-up among it, which nothing else a normal run executes: the pages it
// is read from would stay resident for the rest of the run. Kept, the
// thread first gives back the stack its work used below it, as the C library
// does for a thread that ends.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// Gives back to the system the pages of the calling thread's stack below
// the caller's frame (all but a margin for the calls that follow): pages
// touched by deeper calls that have returned. The next touch makes them
// again, zeroed.
void ReleaseStackBelowCaller();

class KeptThread
{
public:
    KeptThread() = default;
    ~KeptThread() { End(); }
    KeptThread(const KeptThread &) = delete;
    KeptThread &operator=(const KeptThread &) = delete;

    // Runs `work` on a new thread, which then waits for End.
    template <typename Work> void Start(Work work)
    {
        End();
        ending_ = std::make_shared<Ending>();
        thread_ = std::thread([ending = ending_, work = std::move(work)]() mutable {
            work();
            ReleaseStackBelowCaller();
            std::unique_lock lock(ending->mutex);
            ending->told.wait(lock, [&] { return ending->now; });
        });
    }
    // Tells the thread to end once its work is done, and waits until it has.
    void End();

private:
    struct Ending
    {
        std::mutex mutex;
        std::condition_variable told;
        bool now = false;
    };

    std::shared_ptr<Ending> ending_;
    std::thread thread_;
};
