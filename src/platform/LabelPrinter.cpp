#include "platform/LabelPrinter.h"

#include "platform/Clock.h"
#include "platform/RegIniFile.h"
#include "platform/SaveFile.h"

#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <ctime>
#include <unistd.h>

namespace platform {

namespace {

const QString kQueuePrefix = QStringLiteral("queue:");
constexpr int kOpenRetryMs = 50;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// SIGPIPE blocked for this thread while it lives, so a reader that goes
// away fails the write (EPIPE) instead of ending the program; a signal it
// raised meanwhile is taken before the old mask comes back.
class PipeSignalBlock {
public:
    PipeSignalBlock()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_saved);
    }
    ~PipeSignalBlock()
    {
        const timespec none{0, 0};
        while (sigtimedwait(&m_pipe, nullptr, &none) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
    }
    PipeSignalBlock(const PipeSignalBlock &) = delete;
    PipeSignalBlock &operator=(const PipeSignalBlock &) = delete;

private:
    sigset_t m_pipe{};
    sigset_t m_saved{};
};

// A device or FIFO: opened without blocking, so one that nobody serves
// fails within the stall time instead of hanging the engine.
bool writeDevice(const QString &path, const QByteArray &bytes, QString &error, int stallTimeoutMs)
{
    Clock &clock = currentClock();
    qint64 deadline = clock.nowMs() + stallTimeoutMs;
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    while ((fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) < 0) {
        const int code = errno;
        // A FIFO has no reader yet, or the device is busy.
        if ((code != ENXIO && code != EBUSY && code != EAGAIN) || clock.nowMs() >= deadline) {
            error = systemError(code);
            return false;
        }
        clock.sleepMs(kOpenRetryMs);
    }
    const PipeSignalBlock pipeSignal;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count > 0) {
            written += count;
            deadline = clock.nowMs() + stallTimeoutMs;
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            error = systemError(errno);
            ::close(fd);
            return false;
        }
        const qint64 left = deadline - clock.nowMs();
        if (left <= 0) {
            error = QStringLiteral("the printer took no data for %1 s").arg(stallTimeoutMs / 1000.0);
            ::close(fd);
            return false;
        }
        pollfd waiting{fd, POLLOUT, 0};
        ::poll(&waiting, 1, int(qMin<qint64>(left, kOpenRetryMs)));
    }
    if (::close(fd) != 0) {
        error = systemError(errno);
        return false;
    }
    return true;
}

bool printToQueue(const QString &queue, const QByteArray &bytes, QString &error, int stallTimeoutMs)
{
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted(stallTimeoutMs)) {
        error = lp.errorString();
        return false;
    }
    lp.write(bytes);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(stallTimeoutMs)) {
        lp.kill();
        lp.waitForFinished();
        error = QStringLiteral("lp did not finish");
        return false;
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        error = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        if (error.isEmpty())
            error = QStringLiteral("lp ended with code %1").arg(lp.exitCode());
        return false;
    }
    return true;
}

} // namespace

PrinterDestination LabelPrinter::Resolve(const QString &portName)
{
    const QString name = portName.trimmed();
    const TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    const QString mapped = name.isEmpty() ? QString()
                                          : settings.ReadString(QStringLiteral("Printers"), name, QString()).trimmed();
    if (mapped.startsWith(kQueuePrefix, Qt::CaseInsensitive))
        return {PrinterDestination::Kind::Queue, mapped.mid(kQueuePrefix.size()).trimmed()};
    if (!mapped.isEmpty())
        return {PrinterDestination::Kind::Path, mapped};
    if (name.contains(u'/'))
        return {PrinterDestination::Kind::Path, name};
    return {};
}

bool LabelPrinter::Send(const QString &portName, const QByteArray &bytes, QString &error, int stallTimeoutMs)
{
    const PrinterDestination destination = Resolve(portName);
    switch (destination.kind) {
    case PrinterDestination::Kind::None:
        error = QStringLiteral("printer port %1 is not mapped in section Printers of Tools.ini").arg(portName);
        return false;
    case PrinterDestination::Kind::Queue:
        if (destination.target.isEmpty()) {
            error = QStringLiteral("printer port %1 names no queue").arg(portName);
            return false;
        }
        return printToQueue(destination.target, bytes, error, stallTimeoutMs);
    case PrinterDestination::Kind::Path:
        break;
    }
    const QFileInfo info(destination.target);
    if (!info.exists() || info.isFile())
        return saveWholeFile(destination.target, bytes, error);
    return writeDevice(destination.target, bytes, error, stallTimeoutMs);
}

} // namespace platform
