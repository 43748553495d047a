#include "ui/platform/ClosedConnection.h"

#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

// Descriptors looked over: the connection is among the first ones a program
// opens, and the look goes on only while a fault is handled.
constexpr int kDescriptorsLookedOver = 1024;
constexpr std::size_t kNameStart = offsetof(sockaddr_un, sun_path);

// A peer address as getpeername gives it: a file name ends at its first zero
// byte, an abstract name starts with one and takes the rest of the length.
bool IsAddressOf(const sockaddr_un &peer, socklen_t length, const char *path)
{
    if (peer.sun_family != AF_UNIX || length <= kNameStart)
        return false;
    const std::size_t pathLength = std::strlen(path);
    if (peer.sun_path[0] != '\0')
        return std::strncmp(peer.sun_path, path, sizeof peer.sun_path) == 0;
    // The name may be bound with its terminating zero byte or without.
    const std::size_t nameLength = length - kNameStart - 1;
    return (nameLength == pathLength ||
            (nameLength == pathLength + 1 && peer.sun_path[1 + pathLength] == '\0')) &&
           std::memcmp(peer.sun_path + 1, path, pathLength) == 0;
}

} // namespace

bool ConnectionClosedByServer(const char *path)
{
    for (int fd = 0; fd < kDescriptorsLookedOver; ++fd) {
        sockaddr_un peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0 ||
            length > sizeof peer || !IsAddressOf(peer, length, path))
            continue;
        pollfd end{fd, POLLRDHUP, 0};
        if (::poll(&end, 1, 0) == 1 && (end.revents & (POLLHUP | POLLRDHUP)) != 0)
            return true;
    }
    return false;
}
