#pragma once
// The timing of a real serial line for the simulated programmer: each byte,
// either way, takes 10 bit times at the line's rate (start bit, 8 data bits or
// 7 and parity, stop bit), so a byte the PC writes arrives only when its last
// bit would have, and reply bytes leave no faster than the line carries them.
// Times are steady-clock nanoseconds. Not thread-safe: the simulator's thread
// owns it.

#include <QByteArray>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <utility>

namespace vextest {

class SimPacedLine {
public:
    // The rate the PC set; 0 or less leaves the line unpaced.
    void setBaudRate(int baud);
    qint64 byteTimeNs() const { return m_byteNs; }

    // Bytes the PC wrote, read off the pty at nowNs.
    void received(const quint8 *bytes, qsizetype count, qint64 nowNs);
    // The received bytes whose last bit has arrived by nowNs.
    QByteArray arrived(qint64 nowNs);

    // How many of the waiting reply bytes have left the line by nowNs.
    qsizetype sendable(qsizetype waiting, qint64 nowNs);

    // When the next byte arrives or leaves; none while nothing is under way.
    std::optional<qint64> nextEventNs() const;
    void clear();

private:
    qint64 m_byteNs = 0;
    std::deque<std::pair<qint64, quint8>> m_incoming; // due time, byte
    qint64 m_lastArrivalNs = 0;
    bool m_sending = false;
    qint64 m_nextDepartureNs = 0;
    qint64 m_lastDepartureNs = 0;
};

} // namespace vextest
