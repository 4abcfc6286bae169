/*
 * Exercises the replaceable clock behind the suite's waits, with simulated and with real time.
 * waitUntil asks currentClock(), so a ScopedClock placed around it decides whether a wait takes
 * real time or merely advances a counter. The system clock is measured directly, since its sleeps
 * must take real time, keep events running and leave the processor idle.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <ctime>
#include <functional>
#include <thread>

using namespace platform;

namespace {

// The shape of every wait of the suite: poll, sleep briefly, give up at the time-out.
bool waitUntil(const std::function<bool()> &done, qint64 timeoutMs)
{
    Clock &clock = currentClock();
    const qint64 start = clock.nowMs();
    while (!done()) {
        if (clock.elapsedSince(start) >= timeoutMs)
            return false;
        clock.sleepMs(5);
    }
    return true;
}

} // namespace

TEST(TestClock, LongTimeOutRunsAtOnceAcrossThe32BitTickBoundary)
{
    // The start lies 1000 ms below the largest 32-bit value, so sleeps of 5 ms reach it after 200
    // rounds and the 60000 ms wait runs on far beyond it. A tick count cut to 32 bits would wrap
    // here.
    TestClock clock(0xFFFFFFFFLL - 1000);
    ScopedClock use(clock);

    EXPECT_FALSE(waitUntil([] { return false; }, 60000));
    EXPECT_GE(clock.nowMs() - (0xFFFFFFFFLL - 1000), 60000);
    EXPECT_GT(clock.nowMs(), 0xFFFFFFFFLL);
    EXPECT_EQ(clock.totalSleptMs(), clock.sleepCount() * 5LL);
}

TEST(TestClock, SleepHandlesPendingEvents)
{
    TestClock clock;
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    clock.sleepMs(1);
    EXPECT_TRUE(fired);
}

TEST(TestClock, TimeMovedByHandFromAnotherThread)
{
    TestClock clock(100);
    // From here on a sleep is counted but moves no time; only advance() does.
    clock.setAdvanceOnSleep(false);
    ScopedClock use(clock);

    clock.sleepMs(1000);
    EXPECT_EQ(clock.nowMs(), 100);

    std::thread mover([&] {
        // The sleep above made the count 1. It becomes 2 inside waitUntil, after start was read as
        // 100, so the ten steps of 50 ms all count towards the 500 ms time-out and end at 600.
        // Advancing earlier would shift the start, and the wait would never end.
        while (clock.sleepCount() < 2) // the wait below has taken its start time
            std::this_thread::yield();
        for (int i = 0; i < 10; ++i)
            clock.advance(50);
    });
    EXPECT_FALSE(waitUntil([] { return false; }, 500));
    mover.join();
    EXPECT_EQ(clock.nowMs(), 600);
}

TEST(CurrentClock, ScopedClockSwapsAndRestores)
{
    Clock &system = currentClock();
    {
        TestClock outer;
        ScopedClock useOuter(outer);
        {
            TestClock inner;
            ScopedClock useInner(inner);
            EXPECT_EQ(&currentClock(), &inner);
        }
        EXPECT_EQ(&currentClock(), &outer);
    }
    EXPECT_EQ(&currentClock(), &system);
    EXPECT_NE(dynamic_cast<SystemClock *>(&system), nullptr);
}

TEST(SystemClock, SleepWaitsHandlingEventsWithoutSpinning)
{
    SystemClock clock;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);

    const std::clock_t cpuBefore = std::clock();
    const qint64 start = clock.nowMs();
    clock.sleepMs(200);
    const qint64 slept = clock.elapsedSince(start);
    const double cpuMs = double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC;

    EXPECT_GE(slept, 200);
    EXPECT_LT(slept, 1000);
    // A 10 ms timer could fire about 20 times in 200 ms; asking for 5 leaves room for a loaded
    // machine.
    EXPECT_GE(ticks, 5) << "timers must fire during the sleep";
    EXPECT_LT(cpuMs, 100.0) << "the sleep must not spin";
}

TEST(SystemClock, ZeroOrNegativeSleepStillHandlesEvents)
{
    SystemClock clock;
    int fired = 0;
    QTimer::singleShot(0, [&] { ++fired; });
    clock.sleepMs(0);
    QTimer::singleShot(0, [&] { ++fired; });
    const qint64 start = clock.nowMs();
    clock.sleepMs(-50);
    EXPECT_EQ(fired, 2);
    EXPECT_LT(clock.elapsedSince(start), 50);
}
