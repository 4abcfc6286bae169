#pragma once
// Time for waits and time-outs. Stands in for the Windows tick count and for
// Sleep/Application->ProcessMessages loops: a monotonic 64-bit millisecond
// count that never wraps, and a sleep that keeps the event loop running.
// Code reads the process-wide current clock, so tests can swap in TestClock
// and run long time-outs in no time.

#include <QtGlobal>

#include <atomic>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary fixed point; never goes backwards.
    virtual qint64 nowMs() const = 0;

    // Waits ms milliseconds (0 or less: none), handling pending events of the
    // calling thread meanwhile.
    virtual void sleepMs(qint64 ms) = 0;

    // Milliseconds passed since a value that nowMs() returned.
    qint64 elapsedSince(qint64 startMs) const { return nowMs() - startMs; }
};

// The steady system clock; sleeps in short slices with events handled between them.
class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
    void sleepMs(qint64 ms) override;
};

// A clock for tests: time moves only by advance(), and by sleepMs() while
// advancing on sleep is on (the default). Sleeping handles pending events once,
// as a real sleep would. Safe to read and advance from several threads.
class TestClock final : public Clock {
public:
    explicit TestClock(qint64 startMs = 0) : m_now(startMs) {}

    qint64 nowMs() const override { return m_now.load(); }
    void sleepMs(qint64 ms) override;

    void advance(qint64 ms) { m_now.fetch_add(ms); }
    void setAdvanceOnSleep(bool on) { m_advanceOnSleep = on; }

    // Sum of the times asked for in sleepMs().
    qint64 totalSleptMs() const { return m_slept.load(); }
    int sleepCount() const { return m_sleeps.load(); }

private:
    std::atomic<qint64> m_now;
    std::atomic<qint64> m_slept{0};
    std::atomic<int> m_sleeps{0};
    std::atomic<bool> m_advanceOnSleep{true};
};

// The clock the suite reads; the system clock unless one was set.
Clock &currentClock();

// Makes clock the current one (nullptr: the system clock again) and returns
// the one it replaces (nullptr when that was the system clock). The caller
// keeps ownership.
Clock *setCurrentClock(Clock *clock);

// Makes a clock current for the life of a scope, then puts the old one back.
class ScopedClock {
public:
    explicit ScopedClock(Clock &clock) : m_previous(setCurrentClock(&clock)) {}
    ~ScopedClock() { setCurrentClock(m_previous); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

private:
    Clock *m_previous;
};

} // namespace platform
