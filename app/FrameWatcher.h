// Live reload (--watch): the frame files of the current directory are watched
// through inotify, and a frame is read again once the changes to its file
// have settled, so that those who draw the frames see each change while the
// animation plays.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>

class QSocketNotifier;

class FrameWatcher : public QObject
{
public:
    // Quiet after the last change to a frame file that its writer has closed
    // or renamed into place, before the frame is read again.
    static constexpr int kSettleMs = 100;
    // The same for a file still open for writing, which is read anyway when
    // its writer falls silent for this long.
    static constexpr int kOpenWriterSettleMs = 1000;

    // Watches the current directory until destroyed with `parent`. When the
    // system cannot watch it, says why in one line on standard error and
    // watches nothing.
    explicit FrameWatcher(QObject *parent);
    ~FrameWatcher() override;
    FrameWatcher(const FrameWatcher &) = delete;
    FrameWatcher &operator=(const FrameWatcher &) = delete;

private:
    struct Pending
    {
        QTimer settle;
        bool writerOpen = false;
    };

    void ReadEvents();
    void Changed(int frame, std::uint32_t mask);

    int fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    std::array<Pending, 8> pending_;
};

// Watches the frame files for as long as `owner` lives.
void WatchFrames(QObject *owner);
