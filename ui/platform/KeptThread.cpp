#include "ui/platform/KeptThread.h"

#include <cstdint>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Left in place below the caller, for the frames of the wait that follows.
// Nothing below the stack pointer is live: a page given back that a later
// call touches again is only made again.
constexpr std::uintptr_t kMargin = std::uintptr_t{4} << 10;

} // namespace

[[gnu::noinline]] void ReleaseStackBelowCaller()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void *lowest = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known)
        return;
    // The frame itself, not a local variable's address: a sanitizer may keep
    // locals elsewhere.
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const auto bottom = reinterpret_cast<std::uintptr_t>(lowest);
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (caller < bottom || caller - bottom >= size || caller - bottom <= kMargin)
        return;
    const std::uintptr_t from = (bottom + page - 1) & ~(page - 1);
    const std::uintptr_t to = (caller - kMargin) & ~(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
}

void KeptThread::End()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(ending_->mutex);
        ending_->now = true;
    }
    ending_->told.notify_one();
    thread_.join();
}
