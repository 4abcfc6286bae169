/*
 * Supplies the current clock and the two ways of sleeping: real time in slices, or a test's
 * counter. Both handle pending events on the calling thread.
 */
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace platform {

namespace {

// Longest stretch a sleep goes without handling events.
constexpr qint64 kSliceMs = 10;

void handlePendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

const QElapsedTimer &steadyTimer()
{
    // Started once, on first use, so all readings share one zero point.
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

SystemClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

std::atomic<Clock *> g_current{nullptr};

} // namespace

qint64 SystemClock::nowMs() const
{
    return steadyTimer().elapsed();
}

void SystemClock::sleepMs(qint64 ms)
{
    const qint64 end = nowMs() + std::max<qint64>(ms, 0);
    for (;;) {
        // Runs before the time check, so even a sleep of 0 ms handles events once.
        handlePendingEvents();
        const qint64 left = end - nowMs();
        if (left <= 0)
            return;
        // The last slice is cut to what is left: 25 ms sleeps as 10, 10 and 5 if events take no
        // time.
        QThread::msleep(static_cast<unsigned long>(std::min(left, kSliceMs)));
    }
}

void TestClock::sleepMs(qint64 ms)
{
    ms = std::max<qint64>(ms, 0);
    m_sleeps.fetch_add(1);
    m_slept.fetch_add(ms);
    if (m_advanceOnSleep.load())
        advance(ms);
    else
        QThread::yieldCurrentThread(); // let the thread that moves the time run
    handlePendingEvents();
}

Clock &currentClock()
{
    Clock *clock = g_current.load();
    return clock ? *clock : systemClock();
}

Clock *setCurrentClock(Clock *clock)
{
    // The exchange is atomic and returns the raw pointer, so nullptr can be handed back later to
    // restore the system clock.
    return g_current.exchange(clock);
}

} // namespace platform
