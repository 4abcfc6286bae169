/*
 * Computes when bytes on a serial line arrive and depart, without waiting itself. The caller
 * passes in the current time, takes what is due and uses nextEventNs() to decide how long to
 * sleep.
 */
#include "sim/SimPacedLine.h"

#include <algorithm>

namespace vextest {

namespace {

constexpr qint64 kBitsPerByte = 10;
constexpr qint64 kNsPerSecond = 1'000'000'000;

} // namespace

void SimPacedLine::setBaudRate(int baud)
{
    // At 38400 baud a byte takes 260416 ns. With 0 each byte is due at once.
    m_byteNs = baud > 0 ? kBitsPerByte * kNsPerSecond / baud : 0;
}

void SimPacedLine::received(const quint8 *bytes, qsizetype count, qint64 nowNs)
{
    for (qsizetype i = 0; i < count; ++i) {
        // A byte starts after the one before it or now, whichever is later, so a burst is spread
        // out one byte time apart.
        m_lastArrivalNs = std::max(m_lastArrivalNs, nowNs) + m_byteNs;
        m_incoming.emplace_back(m_lastArrivalNs, bytes[i]);
    }
}

QByteArray SimPacedLine::arrived(qint64 nowNs)
{
    QByteArray due;
    while (!m_incoming.empty() && m_incoming.front().first <= nowNs) {
        due.append(char(m_incoming.front().second));
        m_incoming.pop_front();
    }
    return due;
}

qsizetype SimPacedLine::sendable(qsizetype waiting, qint64 nowNs)
{
    if (waiting == 0)
        return 0;
    if (!m_sending) {
        // The first byte starts once the line is free and takes a byte time.
        m_nextDepartureNs = std::max(nowNs, m_lastDepartureNs) + m_byteNs;
        m_sending = true;
    }
    qsizetype count = 0;
    while (count < waiting && m_nextDepartureNs <= nowNs) {
        m_lastDepartureNs = m_nextDepartureNs;
        m_nextDepartureNs += m_byteNs;
        ++count;
    }
    // With nothing left the line is idle, and the next reply byte is timed afresh from its own
    // moment.
    if (count == waiting)
        m_sending = false;
    return count;
}

std::optional<qint64> SimPacedLine::nextEventNs() const
{
    std::optional<qint64> next;
    if (!m_incoming.empty())
        next = m_incoming.front().first;
    if (m_sending)
        next = next ? std::min(*next, m_nextDepartureNs) : m_nextDepartureNs;
    return next;
}

void SimPacedLine::clear()
{
    m_incoming.clear();
    m_sending = false;
}

} // namespace vextest
