#include "app/FrameWatcher.h"

#include "app/FrameNames.h"
#include "app/FrameReload.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A file written in place (closed at the end), renamed into place, created
// (also as a hard link) or given new attributes (touch, chmod). Deletions
// are not followed: the frame keeps its picture until a new file comes.
constexpr std::uint32_t kWatched =
    IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ATTRIB | IN_ONLYDIR;
constexpr std::size_t kEventBuffer = 16 * 1024;

// The frame (1 to 8) whose file is called `name`; 0 for any other file.
int FrameNamed(std::string_view name)
{
    for (int k = 1; k <= 8; ++k)
        if (name == FrameFileName(k))
            return k;
    return 0;
}

} // namespace

FrameWatcher::FrameWatcher(QObject *parent) : QObject(parent)
{
    for (int k = 1; k <= 8; ++k) {
        QTimer &settle = pending_[std::size_t(k - 1)].settle;
        settle.setSingleShot(true);
        settle.setTimerType(Qt::PreciseTimer);
        connect(&settle, &QTimer::timeout, this, [k] { ReloadFrame(k); });
    }
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || ::inotify_add_watch(fd_, ".", kWatched) < 0) {
        std::fprintf(stderr, "%s: cannot watch the frame files: %s\n",
                     program_invocation_short_name, std::strerror(errno));
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadEvents(); });
}

FrameWatcher::~FrameWatcher()
{
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

void FrameWatcher::ReadEvents()
{
    alignas(inotify_event) char buffer[kEventBuffer];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return; // EAGAIN: nothing more for now
        const auto size = static_cast<std::size_t>(got);
        for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const std::size_t nameAt = at + sizeof event;
            if (event.len > size - nameAt)
                return;
            at = nameAt + event.len;
            if (event.mask & IN_Q_OVERFLOW) {
                // Events were lost: any frame may have changed.
                for (int k = 1; k <= 8; ++k)
                    Changed(k, IN_CLOSE_WRITE);
                continue;
            }
            if (event.mask & IN_IGNORED) {
                // The directory is gone: nothing more will come.
                notifier_->setEnabled(false);
                return;
            }
            // The name is padded with zeros up to its length.
            const std::string_view name(buffer + nameAt, ::strnlen(buffer + nameAt, event.len));
            if (const int k = FrameNamed(name))
                Changed(k, event.mask);
        }
    }
}

void FrameWatcher::Changed(int frame, std::uint32_t mask)
{
    Pending &pending = pending_[std::size_t(frame - 1)];
    if (mask & IN_MODIFY)
        pending.writerOpen = true;
    if (mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
        pending.writerOpen = false;
    pending.settle.start(pending.writerOpen ? kOpenWriterSettleMs : kSettleMs);
}

void WatchFrames(QObject *owner)
{
    new FrameWatcher(owner);
}
