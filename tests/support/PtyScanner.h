#pragma once
// A serial barcode scanner on a pseudo-terminal: each time the command
// arrives it answers with the reading, from a thread of its own, so that a
// program blocked in its read meets it as it meets a real scanner.

#include "support/PtyPair.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace vextest {

class PtyScanner {
public:
    PtyScanner(QByteArray command, QByteArray reading)
        : m_command(std::move(command)), m_reading(std::move(reading)), m_thread([this] { serve(); })
    {
    }
    ~PtyScanner()
    {
        m_stop = true;
        m_thread.join();
    }
    PtyScanner(const PtyScanner &) = delete;
    PtyScanner &operator=(const PtyScanner &) = delete;

    QString portPath() const { return m_line.slavePath(); }
    // Every byte the scanner was sent so far.
    QByteArray received() const
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void serve()
    {
        qsizetype answered = 0; // the received bytes already answered
        while (!m_stop) {
            if (!m_line.waitForBytes(20))
                continue;
            const QByteArray bytes = m_line.readAvailable();
            const std::lock_guard lock(m_mutex);
            m_received += bytes;
            for (qsizetype at; (at = m_received.indexOf(m_command, answered)) >= 0;) {
                answered = at + m_command.size();
                m_line.write(m_reading);
            }
        }
    }

    PtyPair m_line;
    const QByteArray m_command;
    const QByteArray m_reading;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread; // last: it starts once everything it uses is there
};

} // namespace vextest
