/*
 * Writes a report with a stack trace to the error log when the process dies of a fatal signal or
 * an unhandled exception. Install() fixes the paths, title and dialog in globals that both
 * handlers read later; the log is opened by the first write and its descriptor stays open from
 * then on.
 */
#include "platform/CrashHandler.h"

#include "platform/ProgramFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int g_logFd = -1;
QString g_logPath;
// Path bytes are encoded at install, so that the signal path has no QString to convert.
QByteArray g_nativeFolder;
QByteArray g_nativeLog;
QString g_title;
CrashHandler::Dialog g_dialog;
constexpr int kMaxFrames = 64;

// Opens the log at the first report; mkdir and open are safe in a signal handler.
bool logOpen()
{
    // Before Install() the path is empty, so nothing is opened and writeRaw() drops its text.
    if (g_logFd < 0 && !g_nativeLog.isEmpty()) {
        ::mkdir(g_nativeFolder.constData(), 0700);
        // Appending keeps the reports of earlier runs.
        g_logFd = ::open(g_nativeLog.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    return g_logFd >= 0;
}

void writeRaw(const char *text)
{
    if (logOpen())
        (void)!::write(g_logFd, text, std::strlen(text));
}

void writeTrace()
{
    void *frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    writeRaw("Call stack:\n");
    // This variant writes straight to the descriptor instead of returning allocated strings.
    if (logOpen())
        ::backtrace_symbols_fd(frames, count, g_logFd);
    writeRaw("\n");
}

// Only async-signal-safe calls: the text is fixed, the log already open.
void onFatalSignal(int signal)
{
    writeRaw("\n=== ");
    writeRaw(strsignal(signal));
    writeRaw(" ===\n");
    writeTrace();
    // With the default action back, the raised signal ends the process with its true cause as exit
    // status.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onTerminate()
{
    QString what = QStringLiteral("Unhandled exception");
    // Null when std::terminate was called without an exception in flight; the plain text stays
    // then.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            what += QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
    }
    // The log comes before the dialog, so the report is on disk whatever happens while the dialog
    // is up.
    CrashHandler::WriteReport(what);
    if (g_dialog)
        g_dialog(g_title, what + QStringLiteral("\n\nDetails were written to ") + g_logPath);
    // Raises SIGABRT, so onFatalSignal() adds its own entry after this one.
    std::abort();
}

} // namespace

void CrashHandler::Install(const QString &logName, const QString &title, Dialog dialog)
{
    g_title = title;
    g_dialog = std::move(dialog);
    const QString folder = userDataFolderPath();
    g_logPath = QDir(folder).filePath(logName);
    g_nativeFolder = QFile::encodeName(folder);
    g_nativeLog = QFile::encodeName(g_logPath);
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        std::signal(signal, onFatalSignal);
    std::set_terminate(onTerminate);
}

QString CrashHandler::LogPath()
{
    return g_logPath;
}

void CrashHandler::WriteReport(const QString &text)
{
    const QByteArray entry = (QStringLiteral("\n=== ") + g_title + QStringLiteral(" ")
                              + QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(" ===\n") + text
                              + u'\n')
                                 .toLocal8Bit();
    writeRaw(entry.constData());
    writeTrace();
}

} // namespace platform
