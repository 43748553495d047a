/*
 * A periodic timer built on a Linux timerfd, whose expirations reach the Qt event loop through a
 * QSocketNotifier. The property setters lead to UpdateTimer, which disarms and then arms again
 * only with the timer enabled, a nonzero interval and a handler assigned. The descriptor and its
 * notifier are made at the first arming and reused after that.
 */
#include "ui/TTimer.h"

#include "ui/Exceptions.h"
#include "ui/TApplication.h"

#include <QSocketNotifier>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

bool armingFails = false;

itimerspec PeriodOf(quint32 milliseconds)
{
    // Split because the nanosecond field must stay below one billion: 1500 ms becomes 1 s and
    // 500000000 ns.
    const timespec period{static_cast<time_t>(milliseconds / 1000),
                          static_cast<long>(milliseconds % 1000) * 1000000L};
    // The same value serves as repeat period and first delay, so the first tick comes a full
    // period after arming.
    return itimerspec{period, period};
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

void TTimer::SetArmingFailsForTesting(bool fails)
{
    armingFails = fails;
}

void TTimer::SetInterval(quint32 value)
{
    if (value == interval_)
        return;
    // Stored before arming: if Arm raises, the new value remains and the timer is left unarmed.
    interval_ = value;
    UpdateTimer();
}

void TTimer::SetEnabled(bool value)
{
    if (value == enabled_)
        return;
    enabled_ = value;
    UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent &value)
{
    // Unlike the other setters this has no check for an equal value, so assigning a handler
    // restarts a running period.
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
    // An all-zero setting stops a timerfd.
    const itimerspec stop{};
    ::timerfd_settime(fd_, 0, &stop, nullptr);
    notifier_->setEnabled(false);
    armed_ = false;
}

void TTimer::Arm()
{
    if (armingFails)
        RaiseNoTimers();
    if (fd_ < 0) {
        fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ < 0)
            RaiseNoTimers();
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TTimer::Expired);
    }
    // Setting a new period also clears any expiration still unread.
    const itimerspec period = PeriodOf(interval_);
    if (::timerfd_settime(fd_, 0, &period, nullptr) != 0)
        RaiseNoTimers();
    notifier_->setEnabled(true);
    armed_ = true;
}

void TTimer::Expired()
{
    std::uint64_t expirations = 0;
    // The descriptor is non-blocking, so the read fails instead of waiting when re-arming has
    // already cleared the expiration.
    if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations)
        return;
    // However many periods have passed, one tick. While the handler runs (and
    // any error box it leads to is open) this timer delivers nothing more.
    notifier_->setEnabled(false);
    Application->CallHandler(onTimer_, this);
    // The handler may have stopped the timer, in which case the notifier must stay off.
    if (armed_)
        notifier_->setEnabled(true);
}
