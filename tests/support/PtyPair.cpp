/*
 * Opens a pseudo-terminal, puts its line in raw mode and works the master end without blocking.
 * The slave end stays open beside it; write() retries until the bytes are all taken, and
 * waitForBytes() polls so that readAvailable() can then drain what came.
 */
#include "support/PtyPair.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace vextest {

PtyPair::PtyPair()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios line {};
    // Raw mode keeps the terminal from echoing the test's bytes back or translating carriage
    // returns and newlines.
    if (m_slave >= 0 && ::tcgetattr(m_slave, &line) == 0) {
        ::cfmakeraw(&line);
        ::tcsetattr(m_slave, TCSANOW, &line);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

void PtyPair::hangUp()
{
    if (m_master >= 0)
        ::close(m_master);
    // With -1 here the destructor does not close a descriptor number that may since belong to
    // another file.
    m_master = -1;
}

void PtyPair::write(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t put = ::write(m_master, bytes.constData() + at, size_t(bytes.size() - at));
        // A full buffer gives EAGAIN, and the loop then spins until the other side reads.
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error("pseudo-terminal write failed");
        if (put > 0)
            at += put;
    }
}

QByteArray PtyPair::readAvailable()
{
    QByteArray got;
    char buffer[256];
    ssize_t count = 0;
    while ((count = ::read(m_master, buffer, sizeof buffer)) > 0)
        got.append(buffer, count);
    return got;
}

bool PtyPair::waitForBytes(int timeoutMs) const
{
    pollfd ready{m_master, POLLIN, 0};
    int result = 0;
    while ((result = ::poll(&ready, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    return result > 0 && (ready.revents & POLLIN);
}

} // namespace vextest
