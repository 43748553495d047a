#include "ui/components/TTimer.h"

#include "ui/core/Exceptions.h"

#include <QSocketNotifier>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

std::int64_t Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

timespec ToTimespec(std::int64_t nanoseconds)
{
    return {static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
            static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
}

[[noreturn]] void RaiseNoTimers()
{
    throw EOutOfResources(QStringLiteral("Not enough timers available"));
}

} // namespace

TTimer::TTimer(QObject *owner) : QObject(owner) {}

TTimer::~TTimer()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TTimer::SetInterval(quint32 value)
{
    if (value == interval_)
        return;
    interval_ = value;
    UpdateTimer();
}

void TTimer::SetEnabled(bool value)
{
    if (value == enabled_)
        return;
    enabled_ = value;
    emit EnabledChanged();
    UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent &value)
{
    onTimer_ = value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    Disarm();
    if (enabled_ && interval_ != 0 && onTimer_.Assigned())
        Arm();
}

void TTimer::Disarm()
{
    if (!armed_)
        return;
    const itimerspec stop{};
    ::timerfd_settime(fd_, 0, &stop, nullptr);
    notifier_->setEnabled(false);
    armed_ = false;
}

void TTimer::Arm()
{
    if (armingFails_)
        RaiseNoTimers();
    if (fd_ < 0) {
        fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ < 0)
            RaiseNoTimers();
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TTimer::Expired);
    }
    period_ = std::int64_t{interval_} * 1000000;
    firstDue_ = Now() + period_;
    if (!Schedule(firstDue_))
        RaiseNoTimers();
    notifier_->setEnabled(true);
    armed_ = true;
}

bool TTimer::Schedule(std::int64_t due)
{
    // Setting a new time also clears any expiration still unread.
    const itimerspec schedule{ToTimespec(period_), ToTimespec(due)};
    return ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &schedule, nullptr) == 0;
}

void TTimer::Expired()
{
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations)
        return;
    // However many periods have passed, one tick; and none while the handler
    // runs, or an error box it led to is open.
    if (inHandler_)
        return;
    // A tick so late that the next is due within a quarter period lets that
    // one pass, so that no tick comes hard on the heels of another. Either way
    // the ticks stay on the grid of periods counted from the first one.
    const std::int64_t now = Now();
    const std::int64_t late = (now - firstDue_) % period_;
    if (late > period_ - period_ / 4)
        Schedule(now - late + 2 * period_);
    inHandler_ = true;
    CallHandler(onTimer_, this);
    inHandler_ = false;
}
