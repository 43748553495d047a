// The test's end of the socket to the driver module inside weston: one
// command a line, one reply line each, pixels as raw bytes after theirs.
#pragma once

#include <cstddef>
#include <string>

namespace e2e {

class DriverConnection
{
public:
    explicit DriverConnection(int fd) : fd_(fd) {} // takes the descriptor over
    ~DriverConnection();
    DriverConnection(const DriverConnection &) = delete;
    DriverConnection &operator=(const DriverConnection &) = delete;

    // Sends `command` and returns what its reply says after "ok"; throws
    // std::runtime_error on an error reply or when weston does not answer.
    std::string request(const std::string &command);
    std::string readLine();
    void readBytes(void *into, std::size_t size);

private:
    // Waits for more bytes from weston and appends them to `buffered_`.
    void receive();

    int fd_;
    std::string buffered_;
};

} // namespace e2e
