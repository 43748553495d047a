// A timer component: runs OnTimer once per Interval milliseconds while
// Enabled is set and Interval is not 0.
//
// It runs on a periodic CLOCK_MONOTONIC timerfd watched by the event loop:
// the kernel keeps the period's phase, so ticks do not drift and are exact to
// the microsecond. A wake-up that comes late, as on a busy machine, runs one
// tick for each period that passed since the last handler ended, so the
// animation keeps its place; expirations missed behind a slow handler or an
// open modal box come as a single tick. A disabled or zero-interval timer is
// disarmed and costs no wake-ups. The thread that runs the first tick asks
// for real-time scheduling where the system grants it.
// Every write of a new Interval or Enabled re-arms it, so the next tick comes
// one full interval after the write. EnabledChanged tells of every switch of
// Enabled, never of a tick.
#pragma once

#include "ui/core/TNotifyEvent.h"

#include <QObject>
#include <cstdint>
#include <memory>

class ReadableWatch;

class TTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled NOTIFY EnabledChanged)
    Q_PROPERTY(TNotifyEvent OnTimer READ OnTimer WRITE SetOnTimer)

public:
    Q_INVOKABLE explicit TTimer(QObject *owner);
    ~TTimer() override;

    quint32 Interval() const { return interval_; }
    // Raises EOutOfResources ("Not enough timers available") when the timer
    // cannot be armed; the new value is kept all the same.
    void SetInterval(quint32 value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    TNotifyEvent OnTimer() const { return onTimer_; }
    void SetOnTimer(const TNotifyEvent &value);

signals:
    void EnabledChanged();

private:
    friend struct TTimerTesting;

    void UpdateTimer();
    void Disarm();
    void Arm();
    void Expired();
    bool Schedule(std::int64_t due);
    // Points of the grid firstDue + k * period in (after, upTo].
    static std::uint64_t GridPointsBetween(std::int64_t after, std::int64_t upTo,
                                           std::int64_t firstDue, std::int64_t period);
    // How many ticks a wake-up runs after reading `expirations`, of which
    // `sinceHandler` came due after the last handler ended: one for each of
    // those, one for all that came due while it ran, and never more than a few.
    static std::uint64_t TicksDue(std::uint64_t expirations, std::uint64_t sinceHandler);

    quint32 interval_ = 1000;
    bool enabled_ = true;
    bool armed_ = false;
    bool inHandler_ = false;
    std::int64_t period_ = 0;     // nanoseconds
    std::int64_t firstDue_ = 0;   // CLOCK_MONOTONIC nanoseconds
    std::int64_t handlerEnd_ = 0; // CLOCK_MONOTONIC nanoseconds
    // Counts every arming and disarming, so that a run of ticks stops when a
    // handler writes Interval or Enabled.
    std::uint64_t armings_ = 0;
    TNotifyEvent onTimer_;
    int fd_ = -1;
    std::unique_ptr<ReadableWatch> watch_;
    // Set only by the tests: arming fails as when the system has no timer left.
    static inline bool armingFails_ = false;
};
