/*
 * Checks how a thread gets real-time scheduling, first by asking the system directly and then
 * through RealtimeKit. The fixture's tests swap both calls for fakes that record the priorities in
 * shared vectors, so they need no privilege and raise no thread. The system tests make the real
 * direct call in forked children, as it changes the scheduling of the thread that makes it. A
 * child reports by its exit code, which names the step that failed or says that the machine grants
 * no right to test with.
 */
#include "ComponentTesting.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What the replaced calls were asked, and which priorities the fake system grants.
std::vector<int> grantable;
std::vector<int> triedDirectly;
std::vector<int> askedRealtimeKit;

// Grants just the priorities in `grantable`, so the empty list that SetUp leaves refuses every
// one.
bool FakeSetDirectly(int priority)
{
    triedDirectly.push_back(priority);
    return std::find(grantable.begin(), grantable.end(), priority) != grantable.end();
}

void FakeAskRealtimeKit(int priority)
{
    askedRealtimeKit.push_back(priority);
}

struct RealtimeSchedulingFixture : testing::Test
{
    void SetUp() override
    {
        grantable.clear();
        triedDirectly.clear();
        askedRealtimeKit.clear();
        RealtimeSchedulingTesting::Replace(FakeSetDirectly, FakeAskRealtimeKit);
    }
    void TearDown() override
    {
        // Leaves calls that do nothing instead of the real ones, so that a later request in this
        // process cannot raise the test's thread.
        RealtimeSchedulingTesting::Replace([](int) { return false; }, [](int) {});
    }
};

} // namespace

TEST(RealtimeSchedulingPriorities, TheFramePriorityThenTheLowerLimit)
{
    // A soft limit from 1 to 9 adds itself as a second try: 9 gives 10, then 9. Zero permits no
    // priority, and from 10 up the first try is already within the limit. 10 is tried even above
    // the limit, since CAP_SYS_NICE is not bound by it.
    const struct
    {
        rlim_t softLimit;
        std::vector<int> priorities;
    } cases[] = {
        {0, {10}}, {1, {10, 1}}, {9, {10, 9}}, {10, {10}}, {99, {10}}, {RLIM_INFINITY, {10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RealtimeSchedulingTesting::PrioritiesToTry(c.softLimit), c.priorities)
            << "RLIMIT_RTPRIO " << c.softLimit;
}

TEST_F(RealtimeSchedulingFixture, GrantedByTheSystemRealtimeKitIsNotAsked)
{
    grantable = {10};
    RealtimeScheduling::RequestForThisThread();
    EXPECT_EQ(triedDirectly, std::vector<int>{10});
    EXPECT_TRUE(askedRealtimeKit.empty());
}

TEST_F(RealtimeSchedulingFixture, RefusedByTheSystemRealtimeKitIsAsked)
{
    RealtimeScheduling::RequestForThisThread();
    ASSERT_FALSE(triedDirectly.empty());
    EXPECT_EQ(askedRealtimeKit, std::vector<int>{10});
}

TEST_F(RealtimeSchedulingFixture, AsksOnlyOncePerProcess)
{
    RealtimeScheduling::RequestForThisThread();
    RealtimeScheduling::RequestForThisThread();
    EXPECT_EQ(triedDirectly.size(), 1u);
    EXPECT_EQ(askedRealtimeKit.size(), 1u);
}

namespace {

// Reads the current sets first, so that capset clears this one capability and keeps the others. It
// must leave the permitted set too, or the thread could make it effective again.
bool DropNicePrivilege()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned word = CAP_SYS_NICE / 32, bit = 1u << (CAP_SYS_NICE % 32);
    data[word].effective &= ~bit;
    data[word].permitted &= ~bit;
    data[word].inheritable &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Looks at the effective set, the one the kernel checks. A failed capget counts as not having the
// privilege.
bool HasNicePrivilege()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
}

// The kernel reports the reset-on-fork flag together with the policy, so plain SCHED_RR does not
// pass.
bool RoundRobinAt(int priority)
{
    sched_param param{};
    return ::sched_getscheduler(0) == (SCHED_RR | SCHED_RESET_ON_FORK) &&
           ::sched_getparam(0, &param) == 0 && param.sched_priority == priority;
}

// Exit codes of the children below.
enum ChildResult
{
    // The tests' failure messages quote these values as numbers, so a new code must not shift the
    // ones before it.
    kChildPassed = 0,
    kChildNoPrivilegeDrop,
    kChildGrantedWithoutRight,
    kChildPolicyChanged,
    kChildRefusedWithRight,
    kChildWrongPolicy,
    kChildInheritedByFork,
    kChildStillRealtime,
    // No failure: the tests that can return it turn it into a skip.
    kChildNoRight = 100,
};

// Runs `checks` in a child of its own, so that the tests' process keeps its
// scheduling and its privileges, and returns its exit code.
int InChild(ChildResult (*checks)())
{
    const pid_t child = ::fork();
    // _exit leaves out the exit handlers and the flushing of buffers copied from the parent, whose
    // output would otherwise appear twice.
    if (child == 0)
        ::_exit(checks());
    int status = 0;
    // -1 also stands for a child ended by a signal, as when the kernel kills it for overrunning
    // its real-time limit.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

ChildResult RefusedWithoutTheRight()
{
    const rlimit none{0, 0};
    // Either the privilege or the limit would be enough for a grant, so both have to go before the
    // refusal means anything.
    if (!DropNicePrivilege() || HasNicePrivilege() || ::setrlimit(RLIMIT_RTPRIO, &none) != 0)
        return kChildNoPrivilegeDrop;
    if (RealtimeSchedulingTesting::SetDirectly(10) || RealtimeSchedulingTesting::SetDirectly(1))
        return kChildGrantedWithoutRight;
    return ::sched_getscheduler(0) == SCHED_OTHER ? kChildPassed : kChildPolicyChanged;
}

ChildResult GrantedWithTheRight()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_RTPRIO, &limit);
    int priority = 10;
    if (!HasNicePrivilege()) {
        if (limit.rlim_cur == 0)
            return kChildNoRight;
        // Compared as rlim_t before the cast, so that RLIM_INFINITY becomes 10 rather than
        // overflowing an int. A limit of 5 gives 5.
        priority = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 10));
    }
    if (!RealtimeSchedulingTesting::SetDirectly(priority))
        return kChildRefusedWithRight;
    if (!RoundRobinAt(priority))
        return kChildWrongPolicy;
    // The reset-on-fork flag shows only in a new process, so a grandchild reports whether it
    // starts with normal scheduling.
    const pid_t grandchild = ::fork();
    if (grandchild == 0)
        ::_exit(::sched_getscheduler(0) == SCHED_OTHER ? 0 : 1);
    int status = 0;
    if (grandchild < 0 || ::waitpid(grandchild, &status, 0) != grandchild || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return kChildInheritedByFork;
    return kChildPassed;
}

// Processor time of this thread alone: time spent waiting for a processor does not count, so a
// loaded machine cannot use up the busy loop's 400 ms.
std::int64_t ThreadCpuNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Raised for real, then busy without sleeping for longer than the real-time
// cap allows: the thread is to go back to normal scheduling, not be killed.
ChildResult BusyPastTheCap()
{
    if (!HasNicePrivilege())
        return kChildNoRight;
    // The fork inherits whatever calls an earlier test left in place. Here the request must reach
    // the real direct call, while RealtimeKit stays out of it.
    RealtimeSchedulingTesting::Replace(RealtimeSchedulingTesting::SetDirectly, [](int) {});
    RealtimeScheduling::RequestForThisThread();
    if (!RoundRobinAt(10))
        return kChildRefusedWithRight;
    const std::int64_t start = ThreadCpuNs();
    // Ends as soon as the policy drops to normal, or after 400 ms of processor time if it never
    // does.
    while (ThreadCpuNs() - start < 400'000'000 && ::sched_getscheduler(0) != SCHED_OTHER) {
    }
    return ::sched_getscheduler(0) == SCHED_OTHER ? kChildPassed : kChildStillRealtime;
}

} // namespace

TEST(RealtimeSchedulingSystem, AThreadThatStopsSleepingGoesBackToNormalScheduling)
{
    const int result = InChild(BusyPastTheCap);
    if (result == kChildNoRight)
        GTEST_SKIP() << "no privilege to raise a thread here";
    EXPECT_EQ(result, kChildPassed) << "-1: killed, 4: refused, 7: still real-time after 400 ms";
}

TEST(RealtimeSchedulingSystem, RefusedWithoutThePrivilegeOrRlimitRtprio)
{
    EXPECT_EQ(InChild(RefusedWithoutTheRight), kChildPassed)
        << "1: privilege not dropped, 2: granted without the right, 3: policy changed";
}

TEST(RealtimeSchedulingSystem, GrantedWithThePrivilegeOrWithinRlimitRtprio)
{
    const int result = InChild(GrantedWithTheRight);
    if (result == kChildNoRight)
        GTEST_SKIP() << "neither the privilege nor an RLIMIT_RTPRIO here";
    EXPECT_EQ(result, kChildPassed)
        << "4: refused with the right, 5: wrong policy, 6: inherited by a child process";
}
