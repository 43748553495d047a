// Real-time scheduling for the thread that wakes for frames, so that a busy
// machine does not make its ticks late.
#pragma once

#include <sys/resource.h>
#include <vector>

class RealtimeScheduling
{
public:
    // Asks, once per process, that the calling thread be scheduled
    // round-robin at a low real-time priority: directly, when the privilege
    // to do so or RLIMIT_RTPRIO allows it, and otherwise through RealtimeKit
    // on the system bus, as audio servers and compositors do. A refusal leaves
    // the thread as it was, without a word. Threads and processes it starts
    // later do not inherit the policy.
    static void RequestForThisThread();

private:
    friend struct RealtimeSchedulingTesting;

    // The priorities to ask the system for, in turn, when RLIMIT_RTPRIO is
    // `softLimit`: the frame priority (granted to the privileged or within the
    // limit), then the limit when it lies below that.
    static std::vector<int> PrioritiesToTry(rlim_t softLimit);
    // Switches the calling thread to round-robin at `priority`; false when
    // the system refuses.
    static bool SetDirectly(int priority);
    // Sends the request to RealtimeKit and returns without waiting for its
    // answer.
    static void AskRealtimeKit(int priority);

    static inline bool (*setDirectly_)(int) = &SetDirectly;
    static inline void (*askRealtimeKit_)(int) = &AskRealtimeKit;
    static inline bool requested_ = false;
};
