// A timer component: runs OnTimer once per Interval milliseconds while
// Enabled is set and Interval is not 0.
//
// It runs on a periodic CLOCK_MONOTONIC timerfd watched by the event loop:
// the kernel keeps the period's phase, so ticks do not drift and are exact to
// the microsecond; expirations missed behind a slow handler or an open modal
// box come as a single tick; a disabled or zero-interval timer is disarmed
// and costs no wake-ups.
// Every write of a new Interval or Enabled re-arms it, so the next tick comes
// one full interval after the write. EnabledChanged tells of every switch of
// Enabled, never of a tick.
#pragma once

#include "ui/core/TNotifyEvent.h"

#include <QObject>
#include <cstdint>

class QSocketNotifier;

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

    quint32 interval_ = 1000;
    bool enabled_ = true;
    bool armed_ = false;
    bool inHandler_ = false;
    std::int64_t period_ = 0;   // nanoseconds
    std::int64_t firstDue_ = 0; // CLOCK_MONOTONIC nanoseconds
    TNotifyEvent onTimer_;
    int fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    // Set only by the tests: arming fails as when the system has no timer left.
    static inline bool armingFails_ = false;
};
