// Writes requests that have no reply straight to an xcb connection's socket.
//
// xcb writes through a poll of the socket before every write, even when the
// socket has room; for a request sent many times a second, as an animation's
// copy, that poll costs more than the write. xcb lends its socket to such a
// writer (xcb_take_socket) and takes it back, through a callback, before it
// next writes a request of its own; each request written here is then counted
// in xcb's sequence numbers, so the replies and events of xcb's own requests
// stay matched to them. All writes to the connection, xcb's and these, must
// come from one thread, as Qt's do from its GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct xcb_connection_t;

class XcbSocketWriter
{
public:
    explicit XcbSocketWriter(xcb_connection_t *connection);
    // Gives the socket back to xcb.
    ~XcbSocketWriter();
    XcbSocketWriter(const XcbSocketWriter &) = delete;
    XcbSocketWriter &operator=(const XcbSocketWriter &) = delete;

    // Sends one whole request of `size` bytes that has no reply; false when
    // the connection is broken, as xcb reports it from then on.
    bool Send(const void *request, std::size_t size);

private:
    bool TakeSocket();
    void SendReplyRequest();
    static void ReturnSocket(void *writer);

    xcb_connection_t *connection_;
    int fd_;
    bool owned_ = false;
    // xcb's count of requests sent, while the socket is lent here.
    std::uint64_t requests_ = 0;
    // The count at the last request with a reply sent for the sequence numbers' sake.
    std::uint64_t lastReplyRequest_ = 0;
};
