#pragma once
// Child processes. Stands in for ShellExecuteEx/WaitForSingleObject and for
// CreateProcess with pipes: programs are started with argument lists, never
// through a shell; a command line runs through /bin/sh only where running
// that line is the job, and then with a time limit after which the child and
// everything it started are ended.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {

// Starts program with arguments in workingFolder, its standard channels
// those of this process, and waits for it to end without a time limit,
// handling no events meanwhile. False when it could not be started.
bool runAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder);

struct ShellRun {
    enum class Outcome { Finished, TimedOut, NotStarted };

    Outcome outcome = Outcome::NotStarted;
    // The exit status; 128 plus the signal number when a signal ended the
    // shell; -1 when it ran past its time and had to be ended.
    int exitCode = -1;
    // Standard output and standard error as they came, decoded from the
    // locale's encoding.
    QString output;
    // Why the shell could not be started.
    QString startError;
};

// Runs commandLine with /bin/sh -c, standard input empty, standard output
// and error captured together. The shell leads a process group of its own.
// Polls every 100 ms, handling the calling thread's pending events between
// polls. When more than timeoutMs have passed since the start (measured on
// the current clock) the run counts as timed out, and when the shell still
// runs its whole group is ended: SIGTERM, then SIGKILL.
ShellRun runShellCommand(const QString &commandLine, qint64 timeoutMs);

// Runs program with arguments in workingFolder (empty: the current one) the
// same way: no shell, standard input empty, output captured, a process group
// of its own that is ended when the run passes timeoutMs.
ShellRun runProgram(const QString &program, const QStringList &arguments, const QString &workingFolder,
                    qint64 timeoutMs);

// Starts program with arguments, not waiting for it, its standard input a
// pipe that holds input and then ends: what is handed over this way shows
// neither in the process list nor in the program's environment. False when
// it could not be started.
bool startDetachedWithInput(const QString &program, const QStringList &arguments, const QByteArray &input);

// text as one word for /bin/sh: in single quotes, inner single quotes escaped.
QString shellQuoted(const QString &text);

} // namespace platform
