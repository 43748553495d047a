#include "ui/platform/StartFault.h"

#include "ui/platform/DisplayLoss.h"
#include "ui/platform/XDisplayName.h"

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The X server's local socket, worked out before any fault: the handler only
// tries to connect to it.
sockaddr_un serverSocket{};
struct sigaction *previousSegv = nullptr;
struct sigaction *previousBus = nullptr;

bool ServerGone()
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool gone = ::connect(probe, reinterpret_cast<const sockaddr *>(&serverSocket),
                                sizeof serverSocket) != 0;
    ::close(probe);
    return gone;
}

void OnFault(int signal)
{
    if (ServerGone())
        DisplayLoss::EndForLoss();
    // A fault of its own: the handler before this one, or the default, takes it
    // when the faulting instruction runs again.
    ::sigaction(signal, signal == SIGSEGV ? previousSegv : previousBus, nullptr);
}

} // namespace

StartFault::StartFault(const QString &display)
{
    const QByteArray path = LocalXSocketPath(display);
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof serverSocket.sun_path)
        return;
    serverSocket.sun_family = AF_UNIX;
    std::memcpy(serverSocket.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    previousSegv = &previousSegv_;
    previousBus = &previousBus_;
    struct sigaction onFault
    {};
    onFault.sa_handler = OnFault;
    sigemptyset(&onFault.sa_mask);
    guarding_ = ::sigaction(SIGSEGV, &onFault, &previousSegv_) == 0 &&
                ::sigaction(SIGBUS, &onFault, &previousBus_) == 0;
}

StartFault::~StartFault()
{
    if (!guarding_)
        return;
    ::sigaction(SIGSEGV, &previousSegv_, nullptr);
    ::sigaction(SIGBUS, &previousBus_, nullptr);
    previousSegv = nullptr;
    previousBus = nullptr;
}
