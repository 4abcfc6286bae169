/*
 * Turns SIGINT, SIGTERM and SIGHUP into a Qt signal by way of a pipe. The constructor makes the
 * pipe, publishes its write end and only then installs the handler. The handler writes the signal
 * number as one byte, and the socket notifier has drain() read it and emit received(). The
 * destructor puts the default actions back before it closes the pipe.
 */
#include "platform/ControlSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_writeEnd{-1};

extern "C" void onControlSignal(int signalNumber)
{
    // The interrupted code may be about to look at errno, which write can change.
    const int saved = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

int g_pipe[2] = {-1, -1};

} // namespace

ControlSignals::ControlSignals(QObject *parent) : QObject(parent)
{
    if (g_writeEnd.load() >= 0)
        throw std::runtime_error("control signals are already watched");
    // Non-blocking at both ends: drain() stops once the pipe is empty, and the handler cannot hang
    // on a full one.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("no pipe for the control signals");
    g_writeEnd.store(g_pipe[1]);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ControlSignals::drain);

    struct sigaction action {};
    action.sa_handler = onControlSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

ControlSignals::~ControlSignals()
{
    // The handlers go first, so that none is entered for a new signal once the descriptors are
    // closed.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
    g_writeEnd.store(-1);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void ControlSignals::drain()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit received(int(byte));
}

} // namespace platform
