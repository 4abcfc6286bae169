#pragma once
// A FIFO configured as USB scanner 1, fed with the records a keyboard
// device gives, as a scanner in keyboard mode types a label.

#include "platform/RegIniFile.h"
#include "platform/ScannerService.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <linux/input.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vextest {

class UsbScannerFifo {
public:
    using Keys = QList<std::pair<quint16, qint32>>;

    UsbScannerFifo()
    {
        path = sandboxRoot() + QStringLiteral("/scanner-event");
        ::unlink(QFile::encodeName(path).constData());
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            throw std::runtime_error("no FIFO");
        platform::TRegIniFile(platform::ScannerService::settingsKey())
            .WriteString(platform::ScannerService::settingsSection(), QStringLiteral("1"), path);
    }
    ~UsbScannerFifo()
    {
        if (writer.joinable())
            writer.join();
        ::unlink(QFile::encodeName(path).constData());
    }

    // Types the keys once the service listens. The records go in one
    // write, which a FIFO takes whole: the service stops reading at Enter.
    // An open that meets the service's look at the device (opened for its
    // name and closed again) finds no reader at the write and tries again;
    // a write that came before the look closed stays in the FIFO while this
    // end holds it open, until the listener has read it.
    void typeWhenListening(const Keys &keys)
    {
        QByteArray records;
        for (const auto &[code, value] : keys) {
            input_event event {};
            event.type = EV_KEY;
            event.code = code;
            event.value = value;
            records.append(reinterpret_cast<const char *>(&event), sizeof event);
            input_event sync {}; // EV_SYN records come between, and are skipped
            records.append(reinterpret_cast<const char *>(&sync), sizeof sync);
        }
        if (records.size() > PIPE_BUF)
            throw std::length_error("too many keys for one write");
        writer = std::thread([this, records] {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr); // EPIPE instead
            for (;;) {
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
                if (fd < 0)
                    return;
                const ssize_t put = ::write(fd, records.constData(), size_t(records.size()));
                const int error = errno;
                if (put >= 0)
                    waitUntilRead(fd);
                ::close(fd);
                if (put >= 0 || error != EPIPE)
                    return;
            }
        });
    }

    // Until nothing written is left in the FIFO (20 seconds at most).
    static void waitUntilRead(int fd)
    {
        for (int waited = 0; waited < 20000; ++waited) {
            int unread = 0;
            if (::ioctl(fd, FIONREAD, &unread) != 0 || unread == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // A key pressed and let go.
    static Keys press(quint16 code) { return {{code, 1}, {code, 0}}; }

    QString path;
    std::thread writer;
};

} // namespace vextest
