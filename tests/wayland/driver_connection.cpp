/*
 * Speaks the driver's line protocol from the test's side of the socket. A request sends one line
 * and reads one reply line; whatever follows that reply, such as a list or pixels, the caller
 * fetches with readLine or readBytes before the next request. Both take from one shared buffer,
 * which receive refills and which keeps bytes that arrived beyond what was asked for.
 */
#include "driver_connection.h"

#include "wait_for.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

} // namespace

DriverConnection::~DriverConnection()
{
    close(fd_);
}

std::string DriverConnection::request(const std::string &command)
{
    const std::string line = command + "\n";
    // MSG_NOSIGNAL: a compositor that has gone is an error, not a SIGPIPE.
    if (send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("weston's driver does not take \"" + command +
                                 "\": " + std::strerror(errno));
    const std::string reply = readLine();
    if (reply == "ok")
        return {};
    // A reply of "ok 640 480" returns "640 480"; a bare "ok" returned an empty string above.
    if (reply.starts_with("ok "))
        return reply.substr(3);
    throw std::runtime_error("weston's driver answers \"" + command + "\" with \"" + reply + "\"");
}

std::string DriverConnection::readLine()
{
    std::size_t newline;
    while ((newline = buffered_.find('\n')) == std::string::npos)
        receive();
    std::string line = buffered_.substr(0, newline);
    buffered_.erase(0, newline + 1);
    return line;
}

void DriverConnection::readBytes(void *into, std::size_t size)
{
    while (buffered_.size() < size)
        receive();
    std::memcpy(into, buffered_.data(), size);
    buffered_.erase(0, size);
}

void DriverConnection::receive()
{
    pollfd readable{fd_, POLLIN, 0};
    // The patience bounds each wait for more bytes, not the whole reply. An interrupted wait
    // returns with nothing added, and the callers' loops simply try again.
    const int ready = poll(&readable, 1, static_cast<int>(kPatience.count()));
    if (ready < 0 && errno == EINTR)
        return;
    if (ready <= 0)
        throw std::runtime_error("weston's driver does not answer");
    char chunk[kChunk];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR)
        return;
    if (n <= 0)
        throw std::runtime_error("weston has closed its driver's socket");
    buffered_.append(chunk, static_cast<std::size_t>(n));
}

} // namespace e2e
