// CPU and memory of a running process, as the kernel accounts them.
#pragma once

#include <cstdint>
#include <sys/types.h>

struct ProcSample
{
    // utime + stime of all threads from /proc/PID/stat, in microseconds
    // (the kernel counts them in clock ticks, 10 ms each on most systems).
    std::uint64_t cpuUs = 0;
    // Time on CPU of all threads from /proc/PID/task/*/schedstat, in
    // nanoseconds: the same quantity without the tick granularity (threads
    // that have ended drop out of this sum, not out of cpuUs).
    std::uint64_t cpuNs = 0;
    // Times any thread was scheduled in, from the same files: its wake-ups.
    std::uint64_t runs = 0;
    std::uint64_t rssKb = 0; // VmRSS
    std::uint64_t hwmKb = 0; // VmHWM, the peak of VmRSS
};

// Returns false when the process is gone.
bool readProcSample(pid_t pid, ProcSample &out);
