#include "ui/platform/StartFault.h"

#include "ui/platform/ClosedConnection.h"
#include "ui/platform/DisplayLoss.h"
#include "ui/platform/XDisplayName.h"

#include <cstring>

namespace {

// The X server's local socket, worked out before any fault: the handler only
// looks for Qt's connection to it.
char serverSocket[sizeof sockaddr_un::sun_path]{};
struct sigaction *previousSegv = nullptr;
struct sigaction *previousBus = nullptr;

void OnFault(int signal)
{
    if (ConnectionClosedByServer(serverSocket))
        DisplayLoss::EndForLoss();
    // A fault of its own: the handler before this one, or the default, takes it
    // when the faulting instruction runs again.
    ::sigaction(signal, signal == SIGSEGV ? previousSegv : previousBus, nullptr);
}

} // namespace

StartFault::StartFault(const QString &display)
{
    const QByteArray path = LocalXSocketPath(display);
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof serverSocket)
        return;
    std::memcpy(serverSocket, path.constData(), static_cast<std::size_t>(path.size()) + 1);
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
