#include "ui/components/TTimer.h"

#include "ui/core/Exceptions.h"
#include "ui/platform/ReadableWatch.h"
#include "ui/platform/RealtimeScheduling.h"

#include <algorithm>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// However late a wake-up, it runs no more ticks than this: beyond a short
// stall, catching up would only flash frames nobody sees.
constexpr std::uint64_t kMostTicksPerWakeUp = 3;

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
    watch_.reset();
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
    watch_->SetEnabled(false);
    armed_ = false;
    ++armings_;
}

void TTimer::Arm()
{
    if (armingFails_)
        RaiseNoTimers();
    if (fd_ < 0) {
        fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ < 0)
            RaiseNoTimers();
        watch_ = std::make_unique<ReadableWatch>(fd_, [this] { Expired(); });
    }
    period_ = std::int64_t{interval_} * 1000000;
    firstDue_ = Now() + period_;
    if (!Schedule(firstDue_))
        RaiseNoTimers();
    watch_->SetEnabled(true);
    armed_ = true;
    ++armings_;
}

bool TTimer::Schedule(std::int64_t due)
{
    // Setting a new time also clears any expiration still unread.
    const itimerspec schedule{ToTimespec(period_), ToTimespec(due)};
    return ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &schedule, nullptr) == 0;
}

std::uint64_t TTimer::GridPointsBetween(std::int64_t after, std::int64_t upTo,
                                        std::int64_t firstDue, std::int64_t period)
{
    const auto pointsUpTo = [&](std::int64_t time) -> std::uint64_t {
        return time < firstDue ? 0 : static_cast<std::uint64_t>((time - firstDue) / period) + 1;
    };
    return upTo <= after ? 0 : pointsUpTo(upTo) - pointsUpTo(after);
}

std::uint64_t TTimer::TicksDue(std::uint64_t expirations, std::uint64_t sinceHandler)
{
    const std::uint64_t behindHandler = expirations > sinceHandler ? 1 : 0;
    return std::clamp<std::uint64_t>(std::min(expirations, sinceHandler + behindHandler), 1,
                                     kMostTicksPerWakeUp);
}

void TTimer::Expired()
{
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations)
        return;
    // None while the handler runs, or an error box it led to is open.
    if (inHandler_)
        return;
    RealtimeScheduling::RequestForThisThread();
    const std::int64_t now = Now();
    const std::uint64_t sinceHandler = GridPointsBetween(handlerEnd_, now, firstDue_, period_);
    if (sinceHandler == 0) {
        // Every period that passed did so behind the handler: one tick for
        // them, so late that if the next is due within a quarter period that
        // one passes, and no tick comes hard on the heels of another. Either
        // way the ticks stay on the grid of periods counted from the first.
        const std::int64_t late = (now - firstDue_) % period_;
        if (late > period_ - period_ / 4)
            Schedule(now - late + 2 * period_);
    }
    const std::uint64_t ticks = TicksDue(expirations, sinceHandler);
    const std::uint64_t armings = armings_;
    inHandler_ = true;
    for (std::uint64_t tick = 0; tick < ticks && armings_ == armings; ++tick)
        CallHandler(onTimer_, this);
    inHandler_ = false;
    handlerEnd_ = Now();
}
