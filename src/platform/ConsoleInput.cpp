#include "platform/ConsoleInput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QIODevice>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kPollMs = 100;
constexpr int kHangUpGraceMs = 1000;

QString lineText(QByteArray bytes)
{
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromLocal8Bit(bytes);
}

} // namespace

ConsoleInput::ConsoleInput() : m_terminal(::isatty(STDIN_FILENO) == 1) {}

ConsoleInput::ConsoleInput(QIODevice *device, bool terminal) : m_device(device), m_terminal(terminal) {}

ConsoleInput::Read ConsoleInput::ReadLine(QString &line)
{
    line.clear();
    if (stopNow()) {
        ++m_stoppedReads;
        return Read::Stopped;
    }
    if (!m_device)
        return readDescriptor(line);
    const QByteArray bytes = m_device->readLine();
    if (bytes.isEmpty())
        return Read::End;
    line = lineText(bytes);
    return Read::Line;
}

bool ConsoleInput::takeLine(QString &line)
{
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0)
        return false;
    line = lineText(m_pending.left(end + 1));
    m_pending.remove(0, end + 1);
    return true;
}

ConsoleInput::Read ConsoleInput::readDescriptor(QString &line)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        if (takeLine(line))
            return Read::Line;
        if (stopNow()) {
            ++m_stoppedReads;
            return Read::Stopped;
        }
        // readable, at its end or in error: the read that follows tells which
        const int ready = ::poll(&input, 1, kPollMs);
        if (ready <= 0) {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            continue;
        }
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (m_pending.isEmpty())
                return (input.revents & POLLHUP) || (got < 0 && errno == EIO) ? hungUp() : Read::End;
            line = lineText(m_pending);
            m_pending.clear();
            return Read::Line;
        }
        m_pending.append(buffer, got);
    }
}

// A terminal hung up sends its hang-up signal, often only after the read has
// seen the end: the wait goes on a little for the run's ending that the
// signal brings, so the question ends as every other signal ends it.
ConsoleInput::Read ConsoleInput::hungUp()
{
    if (m_terminal && m_stopped && QCoreApplication::instance()) {
        const QDeadlineTimer grace(kHangUpGraceMs);
        while (!grace.hasExpired()) {
            QCoreApplication::processEvents();
            if (stopNow()) {
                ++m_stoppedReads;
                return Read::Stopped;
            }
            ::poll(nullptr, 0, 10);
        }
    }
    return Read::End;
}

ConsoleInput &processConsoleInput()
{
    static ConsoleInput input;
    return input;
}

} // namespace platform
