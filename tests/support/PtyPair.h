#pragma once
// A pseudo-terminal whose far end the test plays: code under test opens
// slavePath() as a serial device; the test writes and reads the master side.

#include <QByteArray>
#include <QString>

namespace vextest {

class PtyPair {
public:
    PtyPair();  // throws std::runtime_error when no pseudo-terminal can be had
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    QString slavePath() const { return m_slavePath; }
    void write(const QByteArray &bytes);
    // What the other side wrote so far and the test has not read yet.
    QByteArray readAvailable();
    // True once the other side has written something unread, false when
    // timeoutMs passed without.
    bool waitForBytes(int timeoutMs) const;
    // Closes the test's side, as a terminal window is closed: the other side
    // is hung up, and a process whose controlling terminal it is gets SIGHUP.
    void hangUp();

private:
    int m_master = -1;
    int m_slave = -1; // held open, so the line stays up between openings
    QString m_slavePath;
};

} // namespace vextest
