#pragma once
// A clock for tests and benchmarks on the simulated line: real time plus the
// long sleeps asked for. The link's reply waits and its short pauses keep
// their real length, while fixed waits of a tenth of a second or more
// (countdowns, pauses between polls) pass at once.

#include "platform/Clock.h"

#include <QCoreApplication>

#include <atomic>

namespace vextest {

class SkippingClock final : public platform::Clock {
public:
    static constexpr qint64 kSkippedFromMs = 100;

    qint64 nowMs() const override { return m_real.nowMs() + m_skipped.load(); }
    void sleepMs(qint64 ms) override
    {
        if (ms < kSkippedFromMs) {
            m_real.sleepMs(ms);
            return;
        }
        m_skipped.fetch_add(ms);
        QCoreApplication::processEvents();
    }

private:
    platform::SystemClock m_real;
    std::atomic<qint64> m_skipped{0};
};

} // namespace vextest
