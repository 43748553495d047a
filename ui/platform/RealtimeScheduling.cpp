#include "ui/platform/RealtimeScheduling.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <csignal>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Above every normal thread, below the audio and input threads that ask for
// more (RealtimeKit grants up to 20 by default).
constexpr int kFramePriority = 10;

// The CPU time a real-time thread may take without sleeping (RealtimeKit
// serves only processes that cap it). The frame thread sleeps between ticks,
// a few microseconds after each wake-up; reaching the soft cap means it no
// longer does, and it goes back to normal scheduling rather than holding a
// processor.
constexpr rlim_t kRealtimeSoftCapUs = 100'000;
constexpr rlim_t kRealtimeHardCapUs = 200'000;

// The thread that was raised, for the signal handler.
volatile pid_t raisedThread = 0;

void DropToNormalScheduling(int)
{
    const sched_param normal{};
    ::sched_setscheduler(raisedThread, SCHED_OTHER, &normal);
}

bool CapRealtimeTime()
{
    rlimit cap{};
    if (::getrlimit(RLIMIT_RTTIME, &cap) != 0)
        return false;
    if (cap.rlim_max == RLIM_INFINITY || cap.rlim_max > kRealtimeHardCapUs)
        cap = {kRealtimeSoftCapUs, kRealtimeHardCapUs};
    if (::setrlimit(RLIMIT_RTTIME, &cap) != 0)
        return false;
    raisedThread = ::gettid();
    struct sigaction action
    {};
    action.sa_handler = DropToNormalScheduling;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGXCPU, &action, nullptr) == 0;
}

} // namespace

void RealtimeScheduling::RequestForThisThread()
{
    if (requested_)
        return;
    requested_ = true;
    if (!CapRealtimeTime())
        return;
    rlimit limit{};
    const rlim_t allowed = ::getrlimit(RLIMIT_RTPRIO, &limit) == 0 ? limit.rlim_cur : 0;
    for (const int priority : PrioritiesToTry(allowed)) {
        if (setDirectly_(priority))
            return;
    }
    askRealtimeKit_(kFramePriority);
}

std::vector<int> RealtimeScheduling::PrioritiesToTry(rlim_t softLimit)
{
    if (softLimit == 0 || softLimit >= static_cast<rlim_t>(kFramePriority))
        return {kFramePriority};
    return {kFramePriority, static_cast<int>(softLimit)};
}

bool RealtimeScheduling::SetDirectly(int priority)
{
    const sched_param param{priority};
    return ::sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

void RealtimeScheduling::AskRealtimeKit(int priority)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.RealtimeKit1"),
        QStringLiteral("/org/freedesktop/RealtimeKit1"),
        QStringLiteral("org.freedesktop.RealtimeKit1"), QStringLiteral("MakeThreadRealtime"));
    request << static_cast<qulonglong>(::gettid()) << static_cast<uint>(priority);
    bus.asyncCall(request);
}
