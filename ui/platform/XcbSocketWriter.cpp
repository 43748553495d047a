#include "ui/platform/XcbSocketWriter.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

// The server numbers its replies and events with the low 16 bits of the
// request count, which xcb widens from the last packet it read; after 65536
// requests without a packet it would misplace the next one. A request with a
// reply at least this often keeps a packet coming, with room to spare for
// xcb's own requests in between.
constexpr std::uint64_t kMostRequestsWithoutReply = std::uint64_t{1} << 15;

} // namespace

XcbSocketWriter::XcbSocketWriter(xcb_connection_t *connection)
    : connection_(connection), fd_(xcb_get_file_descriptor(connection))
{}

XcbSocketWriter::~XcbSocketWriter()
{
    // Any request through xcb makes it take the socket back, so that it
    // never calls back a writer that is gone.
    if (owned_)
        xcb_no_operation(connection_);
}

bool XcbSocketWriter::Send(const void *request, std::size_t size)
{
    if (!owned_ && !TakeSocket())
        return false;
    if (requests_ - lastReplyRequest_ >= kMostRequestsWithoutReply) {
        SendReplyRequest();
        if (!TakeSocket())
            return false;
        lastReplyRequest_ = requests_;
    }
    const ssize_t written = ::send(fd_, request, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    // A server that is gone: xcb finds out as it reads, and reports it.
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return false;
    // xcb counts the request, and writes what the socket had no room for,
    // waiting for the room as it does for its own.
    const std::size_t done = written > 0 ? static_cast<std::size_t>(written) : 0;
    iovec rest{const_cast<char *>(static_cast<const char *>(request)) + done, size - done};
    const bool sent = xcb_writev(connection_, &rest, done == size ? 0 : 1, 1) != 0;
    ++requests_;
    return sent;
}

bool XcbSocketWriter::TakeSocket()
{
    // xcb first writes out whatever it holds, so requests keep their order.
    std::uint64_t sent = 0;
    if (xcb_take_socket(connection_, &XcbSocketWriter::ReturnSocket, this, 0, &sent) == 0)
        return false;
    owned_ = true;
    requests_ = sent;
    return true;
}

void XcbSocketWriter::SendReplyRequest()
{
    // Through xcb, which takes its socket back for it and drops the reply
    // when it comes.
    xcb_discard_reply(connection_, xcb_get_input_focus(connection_).sequence);
}

void XcbSocketWriter::ReturnSocket(void *writer)
{
    // Every request written here was whole and counted at once: nothing is
    // left to flush.
    static_cast<XcbSocketWriter *>(writer)->owned_ = false;
}
