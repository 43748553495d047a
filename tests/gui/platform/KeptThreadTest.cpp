// A thread kept once its work is done: it waits, with the stack its work
// used given back, until it is ended, and ends then.
#include "ui/platform/KeptThread.h"

#include "ThreadState.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto kGenerousWait = 120s;
constexpr std::size_t kDeepBytes = std::size_t{256} << 10;

// Touches every page of a deep frame, as a thread's work does.
[[gnu::noinline]] void UseDeepStack()
{
    char deep[kDeepBytes];
    for (std::size_t i = 0; i < kDeepBytes; i += 1024)
        deep[i] = 1;
    // Kept, so that the stores are not left out.
    asm volatile("" : : "r"(deep) : "memory");
}

// Resident bytes of the calling thread's stack.
std::size_t ResidentStack()
{
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    void *lowest = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(lowest) + page - 1) & ~(page - 1);
    const std::size_t pages = (reinterpret_cast<std::uintptr_t>(lowest) + size - from) / page;
    std::vector<unsigned char> resident(pages);
    if (::mincore(reinterpret_cast<void *>(from), pages * page, resident.data()) != 0)
        return 0;
    std::size_t bytes = 0;
    for (const unsigned char flags : resident)
        bytes += (flags & 1) * page;
    return bytes;
}

} // namespace

TEST(KeptThread, GivesBackTheStackItsWorkUsed)
{
    std::promise<std::pair<std::size_t, std::size_t>> measured;
    std::thread([&] {
        UseDeepStack();
        const std::size_t used = ResidentStack();
        ReleaseStackBelowCaller();
        measured.set_value({used, ResidentStack()});
    }).join();
    const auto [used, kept] = measured.get_future().get();
    ASSERT_GE(used, kDeepBytes) << "the deep frame was not made";
    EXPECT_LE(kept, std::size_t{64} << 10) << "of " << used << " resident bytes";
}

TEST(KeptThread, WaitsOnceItsWorkIsDoneUntilItIsEnded)
{
    std::promise<pid_t> worked;
    KeptThread thread;
    thread.Start([&] {
        UseDeepStack();
        worked.set_value(::gettid());
    });
    std::future<pid_t> work = worked.get_future();
    ASSERT_EQ(work.wait_for(kGenerousWait), std::future_status::ready);
    const pid_t tid = work.get();

    const auto giveUp = std::chrono::steady_clock::now() + kGenerousWait;
    while (ThreadExists(tid) && !ThreadSleeps(tid)) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the thread never waits";
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(ThreadExists(tid)) << "the thread ended with its work";

    // The system lists a thread a moment after it has been waited for.
    thread.End();
    while (ThreadExists(tid)) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the thread never ends";
        std::this_thread::sleep_for(1ms);
    }
}
