/*
 * Serves a line-based text protocol on a local socket and turns each command into a call on the
 * simulated programmer. The constructor opens the listener and the wake pipe, then starts one
 * thread that accepts a client and stays with it until it disconnects. Both the accept loop and
 * the client loop wait on the wake pipe as well, which is how the destructor gets the thread to
 * end. The simulator is held by reference and must outlive the server.
 */
#include "sim/SimLineServer.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vextest {

namespace {

std::runtime_error failure(const QString &what)
{
    return std::runtime_error(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

// Waits for fd or the wake pipe; false when woken to stop.
bool waitFor(int fd, int wake)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    // A signal may interrupt the wait without either descriptor being ready, so it is simply
    // repeated.
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    // A stop request wins over data waiting on fd.
    return !(fds[1].revents & POLLIN);
}

} // namespace

SimLineServer::SimLineServer(SimProgrammer &sim, const QString &path)
    : m_sim(sim)
    , m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, which leaves room for the terminating zero.
    if (size_t(name.size()) >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + name.toStdString());
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ::unlink(name.constData());
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 4) != 0)
        throw failure(QStringLiteral("cannot listen at %1").arg(path));
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        throw failure(QStringLiteral("no pipe"));
    // The thread starts last because it uses the listener and the pipe at once.
    m_thread = std::thread([this] { run(); });
}

SimLineServer::~SimLineServer()
{
    // The byte is never read, so the pipe stays readable and stops serve() first and then run().
    const char stop = 1;
    (void)!::write(m_wakePipe[1], &stop, 1);
    // The descriptors may be closed only after the thread has stopped polling them.
    m_thread.join();
    ::close(m_listener);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
    ::unlink(QFile::encodeName(m_path).constData());
}

void SimLineServer::run()
{
    while (waitFor(m_listener, m_wakePipe[0])) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            serve(client);
            ::close(client);
        }
    }
}

void SimLineServer::serve(int client)
{
    QByteArray pending;
    char buffer[512];
    while (waitFor(client, m_wakePipe[0])) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0)
            return; // the port closed
        pending.append(buffer, n);
        qsizetype end;
        // One read may bring several commands or part of one; an unfinished line stays in pending
        // for the next read.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray reply = answer(pending.left(end).trimmed());
            pending.remove(0, end + 1);
            if (!reply.isEmpty() && ::write(client, reply.constData(), size_t(reply.size())) != reply.size())
                return;
        }
        // Checked after the complete lines are removed, so this limits a single line without an
        // end.
        if (pending.size() > 4096)
            return; // no line protocol
    }
}

QByteArray SimLineServer::answer(const QByteArray &line)
{
    const QList<QByteArray> words = line.split(' ');
    if (words.value(0) == "STATUS") {
        const SimModemInputs inputs = m_sim.modemInputs();
        return QByteArray("CTS ") + (inputs.cts ? "1" : "0") + " DSR " + (inputs.dsr ? "1" : "0") + " DCD "
               + (inputs.dcd ? "1" : "0") + "\n";
    }
    if (words.size() == 3 && words[0] == "FORMAT") {
        m_sim.lineFormatChanged(words[1].toInt(), words[2] == "E");
        return {};
    }
    static const QList<std::pair<QByteArray, SimLineEvent::Line>> lines = {
        {"DTR", SimLineEvent::Line::Dtr}, {"RTS", SimLineEvent::Line::Rts}, {"BREAK", SimLineEvent::Line::Break}};
    // "RTS 1 42" switches RTS on after 42 bytes written. An unknown word changes nothing and gets
    // no answer.
    for (const auto &[name, simLine] : lines)
        if (words.size() == 3 && words[0] == name)
            m_sim.lineChanged(simLine, words[1] == "1", words[2].toLongLong());
    return {};
}

} // namespace vextest
