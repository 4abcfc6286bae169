#pragma once
// The programs' crash reporter: a fatal signal or an exception that nobody
// caught is written with a stack trace to the program's error log in the
// per-user data folder (no program writes into its own folder). The log and
// its folder are made only when there is something to write; their names are
// fixed at install, so a fatal signal only makes calls that are safe there.

#include <QString>

#include <functional>

namespace platform {

class CrashHandler {
public:
    // Shown (on the thread that called std::terminate) after the log was
    // written, with the report's title and text; not used for fatal signals.
    using Dialog = std::function<void(const QString &title, const QString &text)>;

    // Installs the reporter for logName ("VexuploadErrors.log").
    static void Install(const QString &logName, const QString &title, Dialog dialog = {});
    // Where a report goes; empty before Install.
    static QString LogPath();
    // Writes an entry with the text and the current stack trace.
    static void WriteReport(const QString &text);
};

} // namespace platform
