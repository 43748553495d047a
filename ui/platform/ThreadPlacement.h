// Where a thread that works beside the main thread runs.
//
// Linux first runs a new thread on the processor of the thread that made it,
// and the two take turns there until the load balancer moves one of them, a
// scheduler tick or more later: a busy thread started while the program
// starts would hold the main thread up by as much (about 4 ms here).
#pragma once

#include <optional>
#include <sched.h>

class ThreadPlacement
{
public:
    // The processor the calling thread runs on, or -1 when the system does
    // not say.
    static int CurrentProcessor();
    // Moves the calling thread off `processor` at once, unless it may run on
    // no other, and then lets it run wherever it could before. Call it first
    // thing in a new thread, with its maker's processor.
    static void LeaveProcessor(int processor);

private:
    friend struct ThreadPlacementTesting;

    // The processors of `allowed` other than `processor`; none when
    // `processor` is not among them or is the only one.
    static std::optional<cpu_set_t> Elsewhere(const cpu_set_t &allowed, int processor);
    // LeaveProcessor, returning the processor the thread ran on while it was
    // kept off `processor`, or -1 when it stayed where it was.
    static int MoveOff(int processor);
};
