#include "ComponentTesting.h"
#include "Fixtures.h"
#include "ui/core/Exceptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Counts the ticks of its timer; the first tick may block for a while.
class TickCounter : public QObject
{
    Q_OBJECT

public:
    int ticks = 0;
    int blockFirstTickMs = 0;
    int disableAtTick = 0;
    TTimer *timer = nullptr;
    QElapsedTimer clock;
    QList<qint64> times; // milliseconds since the clock started

public slots:
    void Tick(TObject *)
    {
        ++ticks;
        times.append(clock.elapsed());
        if (ticks == 1 && blockFirstTickMs > 0)
            QThread::msleep(blockFirstTickMs);
        if (ticks == disableAtTick)
            timer->SetEnabled(false);
    }
};

struct TimerFixture : testing::Test
{
    TickCounter counter;
    TTimer timer{nullptr};

    void Connect(quint32 interval)
    {
        counter.clock.start();
        counter.timer = &timer;
        timer.SetInterval(interval);
        timer.SetOnTimer(TNotifyEvent::Find(&counter, QStringLiteral("Tick")));
    }
};

} // namespace

TEST_F(TimerFixture, IsArmedOnlyWhileEnabledWithANonZeroIntervalAndAHandler)
{
    EXPECT_FALSE(TTimerTesting::Armed(timer)) << "no handler yet";
    Connect(90);
    EXPECT_TRUE(TTimerTesting::Armed(timer));
    timer.SetEnabled(false);
    EXPECT_FALSE(TTimerTesting::Armed(timer));
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_FALSE(TTimerTesting::Armed(timer)) << "interval 0 stalls the timer";
    timer.SetInterval(5);
    EXPECT_TRUE(TTimerTesting::Armed(timer));
}

TEST_F(TimerFixture, TicksOncePerInterval)
{
    Connect(5);
    ASSERT_TRUE(WaitFor([&] { return counter.ticks >= 5; }));
}

TEST_F(TimerFixture, TellsOfEverySwitchOfEnabledButNotOfTicksOrNewIntervals)
{
    QSignalSpy switched(&timer, &TTimer::EnabledChanged);
    Connect(5);
    ASSERT_TRUE(WaitFor([&] { return counter.ticks >= 3; }));
    timer.SetInterval(10);
    EXPECT_EQ(switched.count(), 0);
    const struct
    {
        bool enabled;
        int switches;
    } writes[] = {{false, 1}, {false, 1}, {true, 2}, {true, 2}, {false, 3}};
    for (const auto &write : writes) {
        timer.SetEnabled(write.enabled);
        EXPECT_EQ(switched.count(), write.switches) << "Enabled = " << write.enabled;
    }
}

TEST_F(TimerFixture, IntervalsBeyondTheSignedRangeArm)
{
    Connect(90);
    for (quint32 interval : {2147483647u, 2147483648u, 4294967291u, 4294967295u}) {
        timer.SetInterval(interval);
        EXPECT_EQ(timer.Interval(), interval);
        EXPECT_TRUE(TTimerTesting::Armed(timer)) << interval;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.ticks, 0);
}

TEST_F(TimerFixture, ANewIntervalPostponesTheNextTickByAFullInterval)
{
    Connect(100);
    ASSERT_TRUE(WaitFor([&] { return counter.ticks == 1; }));
    QThread::msleep(60);
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    timer.SetInterval(105);
    ASSERT_TRUE(WaitFor([&] { return counter.ticks == 2; }));
    // Never early: without the re-arm the tick would have come ~40 ms after the write.
    EXPECT_GE(sinceWrite.elapsed(), 104);
}

TEST_F(TimerFixture, ASlowHandlerDoesNotBringABurstOfTicks)
{
    counter.blockFirstTickMs = 60;
    Connect(5);
    ASSERT_TRUE(WaitFor([&] { return counter.ticks >= 1; }));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Twelve periods passed during the first tick; they come as one tick,
    // besides one for each period that a loaded machine let pass after it.
    // Both times are whole milliseconds, cut short: the time after the
    // handler may be up to 2 ms longer than it reads.
    const qint64 afterHandler = counter.clock.elapsed() - (counter.times[0] + 60);
    EXPECT_LE(counter.ticks - 1, 1 + (afterHandler + 2) / 5 + 1) << afterHandler << " ms after it";
}

TEST_F(TimerFixture, ALateTickIsNotFollowedByAnotherWithinAQuarterPeriod)
{
    // The first tick holds the thread until 40 ms before the third is due.
    counter.blockFirstTickMs = 360;
    Connect(200);
    ASSERT_TRUE(WaitFor([&] { return counter.ticks >= 3; }));
    // A machine that let the third's due time pass too brings both at once.
    if (counter.times[1] >= 600)
        GTEST_SKIP() << "woken at " << counter.times[1] << " ms, after the third was due";
    EXPECT_GE(counter.times[2] - counter.times[1], 50) << "late tick at " << counter.times[1];
}

// The thread held up outside the handler, as a busy machine holds it up.
TEST_F(TimerFixture, ALateWakeUpRunsATickForEveryPeriodThatPassed)
{
    Connect(50);
    ASSERT_TRUE(WaitFor([&] { return counter.ticks >= 1; }));
    const int before = counter.ticks;
    // Any 130 ms hold at least two points of a 50 ms grid.
    QThread::msleep(130);
    QCoreApplication::processEvents();
    EXPECT_GE(counter.ticks - before, 2);
}

TEST_F(TimerFixture, ARunOfLateTicksStopsWhenAHandlerDisablesTheTimer)
{
    Connect(50);
    ASSERT_TRUE(WaitFor([&] { return counter.ticks >= 1; }));
    counter.disableAtTick = counter.ticks + 1;
    QThread::msleep(130);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.ticks, counter.disableAtTick);
    EXPECT_FALSE(TTimerTesting::Armed(timer));
}

TEST(TimerGrid, CountsThePointsInAHalfOpenSpan)
{
    const struct
    {
        std::int64_t after, upTo;
        std::uint64_t points;
    } cases[] = {
        {0, 99, 0},    // before the first point
        {0, 100, 1},   // the first point itself
        {100, 100, 0}, // an empty span
        {100, 150, 0}, // after a point, short of the next
        {100, 160, 1}, {99, 160, 2}, {149, 361, 4}, {-500, 100, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TTimerTesting::GridPointsBetween(c.after, c.upTo, 100, 60), c.points)
            << "(" << c.after << ", " << c.upTo << "]";
}

TEST(TimerGrid, RunsATickPerLatePeriodAndOneForThoseBehindTheHandler)
{
    const struct
    {
        std::uint64_t expirations, sinceHandler, ticks;
        const char *what;
    } cases[] = {
        {1, 1, 1, "on time"},
        {2, 2, 2, "woken a period and a half late"},
        {3, 3, 3, "woken two and a half periods late"},
        {1, 0, 1, "the one period passed while the handler ran"},
        {4, 0, 1, "every period passed while the handler ran"},
        {4, 1, 2, "a slow handler, then a late wake-up"},
        {1, 2, 1, "a point passed between the read and the clock"},
        {100000, 100000, 3, "a long stall"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TTimerTesting::TicksDue(c.expirations, c.sinceHandler), c.ticks) << c.what;
}

TEST_F(TimerFixture, ArmingFailureRaisesButKeepsTheNewValue)
{
    Connect(90);
    TTimerTesting::SetArmingFails(true);
    QString message;
    try {
        timer.SetInterval(85);
    } catch (const EOutOfResources &e) {
        message = e.Message();
    }
    TTimerTesting::SetArmingFails(false);
    EXPECT_EQ(message, QStringLiteral("Not enough timers available"));
    EXPECT_EQ(timer.Interval(), 85u);
    EXPECT_FALSE(TTimerTesting::Armed(timer));
}

#include "TimerTest.moc"
