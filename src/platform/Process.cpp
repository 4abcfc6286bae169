/*
 * Starts child programs in three ways: waiting without limit on shared channels, capturing output
 * under a time limit, or detached with prepared input. The captured way is runProgram, which
 * runShellCommand also uses with /bin/sh as the program. It gives the child its own process group,
 * alternates short waits with reading and event handling, and on timeout has endProcessGroup
 * signal the whole group.
 */
#include "platform/Process.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringDecoder>

#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int pollSliceMs = 100;
constexpr int terminateGraceMs = 500;
constexpr int killWaitMs = 2000;

// Ends the process group that process leads and waits for its leader.
void endProcessGroup(QProcess &process)
{
    const pid_t group = pid_t(process.processId());
    // processId is 0 when no child is running, and kill with a group of 0 would signal this
    // process's own group.
    if (group <= 0)
        return;
    ::kill(-group, SIGTERM);
    if (process.waitForFinished(terminateGraceMs))
        return;
    ::kill(-group, SIGKILL);
    process.waitForFinished(killWaitMs);
}

int exitStatusOf(const QProcess &process)
{
    // After a crash QProcess reports the signal number as the exit code.
    return process.exitStatus() == QProcess::CrashExit ? 128 + process.exitCode() : process.exitCode();
}

} // namespace

bool runAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return false;
    process.waitForFinished(-1);
    return true;
}

ShellRun runShellCommand(const QString &commandLine, qint64 timeoutMs)
{
    return runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine}, QString(), timeoutMs);
}

ShellRun runProgram(const QString &program, const QStringList &arguments, const QString &workingFolder,
                    qint64 timeoutMs)
{
    ShellRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child before the program starts and makes its group id equal its process id;
    // endProcessGroup relies on that when it signals the negated id.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);

    Clock &clock = currentClock();
    const qint64 start = clock.nowMs();
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        run.startError = process.errorString();
        return run;
    }

    // Kept across the reads because it holds state: a multibyte character cut between two reads is
    // still decoded whole.
    QStringDecoder decoder(QStringDecoder::System);
    bool ended = false;
    do {
        // waitForFinished also returns false for a process that has already ended, for instance
        // while events were handled; the state check keeps that from looping until the timeout.
        ended = process.waitForFinished(pollSliceMs) || process.state() == QProcess::NotRunning;
        run.output += decoder.decode(process.readAll());
        QCoreApplication::processEvents();
    } while (!ended && clock.elapsedSince(start) <= timeoutMs);

    if (!ended) {
        endProcessGroup(process);
        run.output += decoder.decode(process.readAll());
    }
    // A child that ends late but within the last slice counts as timed out yet keeps its real
    // status: with a limit of 1000 ms and an end seen at 1050, outcome is TimedOut and exitCode
    // the child's own.
    run.outcome = ended && clock.elapsedSince(start) <= timeoutMs ? ShellRun::Outcome::Finished
                                                                   : ShellRun::Outcome::TimedOut;
    run.exitCode = ended ? exitStatusOf(process) : -1;
    return run;
}

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QLatin1String("'\\''"));
    return u'\'' + quoted + u'\'';
}

bool startDetachedWithInput(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    // The pipe holds the whole input before the start (a pipe takes 64 KiB
    // at least), so nothing waits for the child to read it.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    // Nobody reads yet, so a blocking write of too much input would hang; non-blocking, it falls
    // short and the child is not started.
    const bool written = write(ends[1], input.constData(), size_t(input.size())) == input.size();
    close(ends[1]);
    bool started = false;
    if (written) {
        QProcess child;
        child.setProgram(program);
        child.setArguments(arguments);
        // Opening the descriptor's name opens the pipe itself.
        child.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(ends[0]));
        started = child.startDetached();
    }
    close(ends[0]);
    return started;
}

} // namespace platform
