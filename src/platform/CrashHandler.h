#pragma once
// The programs' crash reporter: a fatal signal or an exception that nobody
// caught is written with a stack trace to the program's error log, in the
// program folder when the log can be made there, else in the per-user data
// folder. The log file is opened when the reporter is installed, so a crash
// only writes to an open descriptor.

#include <QString>

#include <functional>

namespace platform {

class CrashHandler {
public:
    // Shown (on the thread that called std::terminate) after the log was
    // written, with the report's title and text; not used for fatal signals.
    using Dialog = std::function<void(const QString &title, const QString &text)>;

    // Installs the reporter for logName ("VexuploadErrors.log"); false when
    // no log could be opened in either folder.
    static bool Install(const QString &logName, const QString &title, const QString &programFolder, Dialog dialog = {});
    // The log in use; empty before Install or when none could be opened.
    static QString LogPath();
    // Writes an entry with the text and the current stack trace.
    static void WriteReport(const QString &text);
};

} // namespace platform
