#pragma once
// The console's one way of reading an operator's answer: every question the
// console asks (message boxes, Yes/No questions, the script's prompts) reads
// its line here. The wait serves events, so a control signal is handled
// while it lasts, and gives up as soon as the stop condition holds, so no
// question outlives its run.

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace platform {

class ConsoleInput {
public:
    enum class Read { Line, End, Stopped };

    // The process's stdin; a terminal when it is one.
    ConsoleInput();
    // A device of the caller's; terminal says whether a person sits at it.
    ConsoleInput(QIODevice *device, bool terminal);
    ConsoleInput(const ConsoleInput &) = delete;
    ConsoleInput &operator=(const ConsoleInput &) = delete;

    // Whether a person can answer. A line from a pipe is an answer all the
    // same, but a question nobody can weigh is not put to a pipe.
    bool IsTerminal() const { return m_terminal; }

    // Checked while a line is awaited; once it holds, the wait ends Stopped.
    void SetStopCondition(std::function<bool()> stopped) { m_stopped = std::move(stopped); }

    // The next line without its line break; the last line of the input
    // counts without one.
    Read ReadLine(QString &line);
    // How many reads ended because the stop condition held.
    int StoppedReads() const { return m_stoppedReads; }

private:
    bool stopNow() const { return m_stopped && m_stopped(); }
    Read readDescriptor(QString &line);
    Read hungUp();
    bool takeLine(QString &line);

    QIODevice *m_device = nullptr; // without one: stdin's descriptor
    bool m_terminal = false;
    std::function<bool()> m_stopped;
    int m_stoppedReads = 0;
    QByteArray m_pending; // read from the descriptor, not yet a whole line
};

// The input of the process, shared by every question the console asks.
ConsoleInput &processConsoleInput();

} // namespace platform
